#include "KMUIKit/BridgedWebView/KMDisplayContentsReviewsAction.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "platform/base/Bundle.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/harness/Tester.h"
#include "platform/ui/Application.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionPage.h"

namespace {

using harness::text;

// The review prompt and the information the page reads to decide whether to show it.
class KMDisplayContentsReviewsActionTest : public ::testing::Test {
protected:
    KMDisplayContentsReviewsActionTest() {
        base::Bundle::main().shortVersion = "2.3.1";
        base::Bundle::main().systemVersion = "9.3";
    }
    boost::json::value info() { return boost::json::parse(app.ask("contents_user_reviews_info")); }
    // Shows the prompt for the page's data; checks it is answered at once and shown.
    void prompt(const std::string& data) {
        EXPECT_EQ(app.ask("show_contents_user_reviews", data), R"([{"code":0,"message":"Success"}])");
        EXPECT_TRUE(tester.has(text("有本启奏"))) << tester.tree();
        EXPECT_TRUE(tester.has(text("启禀圣上,去AppStore赏洁途个好评吧!"))) << tester.tree();
    }
    void press(const char* button) {
        ASSERT_TRUE(tester.tap(text(button))) << tester.tree();
        env.advance(1);
    }
    static const std::vector<std::string>& opened() { return ui::Application::shared().openedURLs; }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    bridgetest::BridgeActionPage app{env, *server};
    harness::Tester tester;
};

TEST_F(KMDisplayContentsReviewsActionTest, AcceptingStoresVersionAndTimeAndOpensThePagesAddress) {
    EXPECT_EQ(info(), boost::json::parse(R"([{"code":0,"message":"返回成功",
                                             "data":{"version":"2.3.1","systemversion":"9.3"}}])"))
        << "nothing stored before the first acceptance";

    app.page->showLoadingHUD();
    prompt("{url: 'https://m.kamuro.cn/appv2/rate.html'}");
    EXPECT_EQ(app.page->hud, nullptr) << "the screen's loading indicator was hidden";
    env.advance(60);
    press("准奏");

    EXPECT_EQ(opened(), std::vector<std::string>{"https://m.kamuro.cn/appv2/rate.html"});
    EXPECT_FALSE(tester.has(text("有本启奏")));
    base::UserDefaults::standard().reload();   // what was written out, not only what is in memory
    EXPECT_EQ(info(), boost::json::parse(R"([{"code":0,"message":"返回成功","data":{"lasttime":1780272061,
                                             "lastversion":"2.3.1","version":"2.3.1","systemversion":"9.3"}}])"));
}

TEST_F(KMDisplayContentsReviewsActionTest, DismissingStoresAndOpensNothing) {
    prompt("{url: 'https://m.kamuro.cn/appv2/rate.html'}");
    press("退下");

    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(base::UserDefaults::standard().hasKey("lastversion"));
    EXPECT_FALSE(base::UserDefaults::standard().hasKey("lasttime"));
    EXPECT_FALSE(tester.has(text("有本启奏")));
}

TEST_F(KMDisplayContentsReviewsActionTest, WithoutAWebAddressTheStorePageOpens) {
    struct Case { const char* name; const char* data; const char* storeId; const char* opens; };
    const Case cases[] = {
        {"no url", "{}", "", "itms-apps://itunes.apple.com/app/id000000000"},
        {"no data", "undefined", "", "itms-apps://itunes.apple.com/app/id000000000"},
        {"empty url", "{url: ''}", "", "itms-apps://itunes.apple.com/app/id000000000"},
        {"script address", "{url: 'javascript:alert(1)'}", "", "itms-apps://itunes.apple.com/app/id000000000"},
        {"file address", "{url: 'file:///etc/passwd'}", "", "itms-apps://itunes.apple.com/app/id000000000"},
        {"the deployment's store id", "{}", "1234567", "itms-apps://itunes.apple.com/app/id1234567"},
        {"plain http", "{url: 'http://m.kamuro.cn/rate'}", "", "http://m.kamuro.cn/rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::Settings::shared().set("app_store_id", c.storeId);
        ui::Application::shared().openedURLs.clear();
        prompt(c.data);
        press("准奏");
        EXPECT_EQ(opened(), std::vector<std::string>{c.opens});
    }
}

TEST_F(KMDisplayContentsReviewsActionTest, TheOpenPromptOutlivesItsPage) {
    prompt("{url: 'https://m.kamuro.cn/appv2/rate.html'}");
    std::weak_ptr<KMBridgedWebView> webView = app.page->webView;
    app.navigation->popViewController(false);
    app.page.reset();
    env.advance(1);
    ASSERT_TRUE(webView.expired()) << "the page and its actions' registry are gone";

    press("准奏");
    EXPECT_EQ(opened(), std::vector<std::string>{"https://m.kamuro.cn/appv2/rate.html"});
    EXPECT_TRUE(base::UserDefaults::standard().hasKey("lastversion"));
}

}  // namespace
