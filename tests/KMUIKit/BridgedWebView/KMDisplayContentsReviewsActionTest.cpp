/*
 * Checks the review prompt actions through the bridge. contents_user_reviews_info reports the app
 * and system versions and, after an acceptance, when and for which version the user accepted.
 * show_contents_user_reviews answers at once, shows a two-button dialog and acts on the tap.
 * Accepting opens the page's web address, or else a store link built from the app_store_id
 * setting, and writes the time and version to user defaults; dismissing writes and opens nothing.
 * The fixture fixes both versions so answers can be compared whole.
 */
#include "KMUIKit/BridgedWebView/KMDisplayContentsReviewsAction.h"

#include <gtest/gtest.h>

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Application.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"

namespace {

using harness::text;

// The review prompt and the information the page reads to decide whether to show it.
class KMDisplayContentsReviewsActionTest : public bridgetest::BridgeActionTest {
protected:
    KMDisplayContentsReviewsActionTest() {
        base::Bundle::main().shortVersion = "2.3.1";
        base::Bundle::main().systemVersion = "9.3";
    }
    boost::json::value info() {
        ask("contents_user_reviews_info");
        return takeAnswers();
    }
    // Shows the prompt for the page's data; checks it is answered at once and shown.
    void prompt(const std::optional<boost::json::value>& data) {
        // The prompt is answered before any button is pressed, so takeAnswers sees the success
        // right away.
        ask("show_contents_user_reviews", data);
        EXPECT_EQ(takeAnswers(), json(R"([{"code": 0, "message": "Success"}])"));
        EXPECT_TRUE(tester.has(text("有本启奏"))) << tester.tree();
        EXPECT_TRUE(tester.has(text("启禀圣上,去AppStore赏洁途个好评吧!"))) << tester.tree();
    }
    void press(const char* button) {
        ASSERT_TRUE(tester.tap(text(button))) << tester.tree();
        // Advances the clock after the tap so what the tap starts has run before the checks.
        env.advance(1);
    }
    // The URLs the application was asked to open, in order.
    static const std::vector<std::string>& opened() { return ui::Application::shared().openedURLs; }
};

TEST_F(KMDisplayContentsReviewsActionTest, AcceptingStoresVersionAndTimeAndOpensThePagesAddress) {
    EXPECT_EQ(info(), json(R"([{"code": 0, "message": "返回成功", "data": {"version": "2.3.1", "systemversion": "9.3"}}])"))
        << "nothing stored before the first acceptance";

    // Shown first so the test can see the prompt hide it.
    page->showLoadingHUD();
    prompt(json(R"({"url": "https://m.kamuro.cn/appv2/rate.html"})"));
    EXPECT_EQ(page->hud, nullptr) << "the screen's loading indicator was hidden";
    // The clock moves on before the tap, so the stored time has to be the tap's time and not the
    // test's start.
    env.advance(60);
    const double acceptedAt = base::Clock::shared().now();
    press("准奏");

    EXPECT_EQ(opened(), std::vector<std::string>{"https://m.kamuro.cn/appv2/rate.html"});
    EXPECT_FALSE(tester.has(text("有本启奏")));
    base::UserDefaults::standard().reload();   // what was written out, not only what is in memory
    // After an acceptance, info adds lasttime and lastversion alongside the current versions.
    boost::json::object stored{{"lasttime", acceptedAt}, {"lastversion", "2.3.1"}, {"version", "2.3.1"},
                               {"systemversion", "9.3"}};
    const boost::json::object answer{{"code", 0}, {"message", "返回成功"}, {"data", stored}};
    EXPECT_EQ(info(), boost::json::value(boost::json::array{answer}));
}

TEST_F(KMDisplayContentsReviewsActionTest, DismissingStoresAndOpensNothing) {
    prompt(json(R"({"url": "https://m.kamuro.cn/appv2/rate.html"})"));
    press("退下");

    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(base::UserDefaults::standard().hasKey("lastversion"));
    EXPECT_FALSE(base::UserDefaults::standard().hasKey("lasttime"));
    EXPECT_FALSE(tester.has(text("有本启奏")));
}

TEST_F(KMDisplayContentsReviewsActionTest, WithoutAWebAddressTheStorePageOpens) {
    struct Case { const char* name; std::optional<boost::json::value> data; const char* storeId; const char* opens; };
    // Missing, empty, script and file addresses all fall back to the store link, whose id comes
    // from app_store_id; a plain http address opens as given.
    const Case cases[] = {
        {"no url", json("{}"), "", "itms-apps://itunes.apple.com/app/id000000000"},
        {"no data", std::nullopt, "", "itms-apps://itunes.apple.com/app/id000000000"},
        {"empty url", json(R"({"url": ""})"), "", "itms-apps://itunes.apple.com/app/id000000000"},
        {"script address", json(R"j({"url": "javascript:alert(1)"})j"), "", "itms-apps://itunes.apple.com/app/id000000000"},
        {"file address", json(R"({"url": "file:///etc/passwd"})"), "", "itms-apps://itunes.apple.com/app/id000000000"},
        {"the deployment's store id", json("{}"), "1234567", "itms-apps://itunes.apple.com/app/id1234567"},
        {"plain http", json(R"({"url": "http://m.kamuro.cn/rate"})"), "", "http://m.kamuro.cn/rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set per case because the fallback link is built from this setting.
        base::Settings::shared().set("app_store_id", c.storeId);
        // Cleared so each case sees only the URL its own tap opened.
        ui::Application::shared().openedURLs.clear();
        prompt(c.data);
        press("准奏");
        EXPECT_EQ(opened(), std::vector<std::string>{c.opens});
    }
}

TEST_F(KMDisplayContentsReviewsActionTest, TheOpenPromptOutlivesItsPage) {
    prompt(json(R"({"url": "https://m.kamuro.cn/appv2/rate.html"})"));
    std::weak_ptr<KMBridgedWebView> webView = page->webView;
    // Popping and releasing the page, then advancing the clock, lets the web view and its registry
    // go while the dialog stays up.
    navigation->popViewController(false);
    page.reset();
    env.advance(1);
    ASSERT_TRUE(webView.expired()) << "the page and its actions' registry are gone";

    // The tap still opens the address and stores the acceptance with the page gone.
    press("准奏");
    EXPECT_EQ(opened(), std::vector<std::string>{"https://m.kamuro.cn/appv2/rate.html"});
    EXPECT_TRUE(base::UserDefaults::standard().hasKey("lastversion"));
}

}  // namespace
