/*
 * Tests the order list, wallet and messages web-page tabs inside a tab container that records
 * every title and button handed to its bar. Each tab's web view asks a faked transport for the
 * service page, using its own "act" fragment. Page requests stay open until a test answers the
 * oldest one, and what the page script received is read back by evaluating JavaScript. The checks
 * cover the following: a tab loads its page once, while the messages tab reloads with read ids at
 * each appearance; titles reach the bar; switching tabs pauses and resumes pages; and the header
 * action sets the bar's title and right button.
 */
#include <gtest/gtest.h>

#include <boost/json/object.hpp>

#include "KMUIKit/BridgedWebView/KMCaptialViewController.h"
#include "KMUIKit/BridgedWebView/KMMessageViewController.h"
#include "KMUIKit/BridgedWebView/KMOrderListViewController.h"
#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Window.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"
#include "tests/KMUIKit/RecordingTabContainer.h"

namespace {

using bridgetest::kServiceHost;
using bridgetest::kServicePage;
using kmuitest::RecordingContainer;

// The order list, wallet and messages tabs in a container that records its bar, shown in a
// window with the order list selected.
class KMWebTabsTest : public ::testing::Test {
protected:
    KMWebTabsTest() {
        tabs->setViewControllers({orders, wallet, messages});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        // Running until idle makes the order list appear, so its page request is already open when
        // each test starts.
        env.runUntilIdle();
    }

    void select(std::size_t index) {
        tabs->setSelectedIndex(index);
        env.runUntilIdle();
    }
    // Answers the oldest open page request with `html` and lets the page load.
    void answerPage(const std::string& html) {
        ASSERT_TRUE(server->answerRaw("/appv2/", html)) << "no open page request";
        env.runUntilIdle();
    }
    std::string received(KMWebTabViewController& tab) {
        // Reads the page's own `received` list as JSON text, or an empty string when evaluation
        // yields nothing.
        return bridgetest::evaluate(env, *tab.webView, "JSON.stringify(received)").value_or("");
    }
    std::string loaded(const KMWebTabViewController& tab) const {
        // The URL the tab's web view asked for as its index page, or an empty string before any
        // request.
        return tab.webView->indexRequest ? tab.webView->indexRequest->url : "";
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<RecordingContainer> tabs = ui::make<RecordingContainer>();
    std::shared_ptr<KMOrderListViewController> orders = ui::make<KMOrderListViewController>();
    std::shared_ptr<KMCaptialViewController> wallet = ui::make<KMCaptialViewController>();
    std::shared_ptr<KMMessageViewController> messages = ui::make<KMMessageViewController>();
};

TEST_F(KMWebTabsTest, EachTabLoadsItsPageOnceOverItsWholeView) {
    EXPECT_EQ(loaded(*orders), kServiceHost + "#act=order_list&km=1");
    EXPECT_EQ(orders->webView->superview(), orders->view());
    EXPECT_EQ(orders->webView->frame(), orders->view()->bounds());
    EXPECT_EQ(orders->webView->indexRequest->timeoutInterval, 60);
    // The web view waits 60 seconds for its page and points back at its own controller.
    EXPECT_EQ(orders->webView->viewController.lock(), orders);

    select(1);
    EXPECT_EQ(loaded(*wallet), kServiceHost + "#act=property_index&km=1");
    select(0);
    select(1);
    // One request for the order list and one for the wallet; returning to either tab loads nothing
    // new.
    EXPECT_EQ(server->requests().size(), 2u) << "returning to a tab loads nothing again";
}

TEST_F(KMWebTabsTest, TheMessagesTabAsksForItsPageWithTheReadIdsAtEveryAppearance) {
    select(2);
    EXPECT_TRUE(base::text::hasSuffix(loaded(*messages), "#act=message&km=1&have_read=")) << loaded(*messages);

    // The read ids are the keys of the "isReadDict" object in user defaults, joined with commas:
    // keys 7 and 9 give "have_read=7,9", while before they are stored the fragment ends in an
    // empty "have_read=".
    boost::json::object read;
    read["7"] = "";
    read["9"] = "";
    base::UserDefaults::standard().setObject("isReadDict", read);
    select(0);
    select(2);
    EXPECT_TRUE(base::text::hasSuffix(loaded(*messages), "#act=message&km=1&have_read=7,9")) << loaded(*messages);
    // Three requests: the order list at start-up and the messages page at each of its two
    // appearances.
    EXPECT_EQ(server->requests().size(), 3u) << "the order list once, the messages twice";
}

TEST_F(KMWebTabsTest, APageTitleShowsInTheBarAndBecomesTheTabsTitleOnlyWhenAccepted) {
    select(1);
    EXPECT_EQ(tabs->shown.back(), (RecordingContainer::Shown{"我的钱包", std::nullopt, nullptr}))
        << "the wallet names itself at once";
    // The order list asked first, so this answer goes to it, and the next answer goes to the
    // wallet.
    answerPage("<title>订单列表</title>");
    EXPECT_EQ(orders->title(), "订单列表") << "the order list's accepted title";
    answerPage("<title>账户余额</title>");
    EXPECT_EQ(tabs->shown.back(), (RecordingContainer::Shown{"账户余额", std::nullopt, nullptr}))
        << "the page's title shows in the bar";
    // A page's title only shows in the bar; the controller's own title changes through setTitle,
    // and the bar then follows that.
    EXPECT_EQ(wallet->title(), "") << "not the wallet's accepted title";

    wallet->setTitle(std::string("钱包"));
    EXPECT_EQ(wallet->title(), "钱包");
    EXPECT_EQ(tabs->shown.back().title, "钱包");
}

TEST_F(KMWebTabsTest, SwitchingTabsPausesTheLeftPageAndResumesTheShownOne) {
    // Both pages are loaded so that each has a script to receive the pause and resume messages.
    answerPage(kServicePage);
    select(1);
    answerPage(kServicePage);
    select(0);
    EXPECT_TRUE(base::text::hasSuffix(received(*wallet), R"({"action":"pause"}])")) << received(*wallet);
    EXPECT_TRUE(base::text::hasSuffix(received(*orders), R"({"action":"resume"}])")) << received(*orders);
}

TEST_F(KMWebTabsTest, TheHeaderActionHandsTitleAndButtonToTheBarAfterEveryCommand) {
    answerPage(kServicePage);
    // Clears the page's answers, sends a header request from the page itself and returns the
    // answers as JSON text.
    auto ask = [&](const std::string& data) {
        bridgetest::evaluate(env, *orders->webView, "answers = []; ask({action: 'header', data: " + data + "})");
        return bridgetest::evaluate(env, *orders->webView, "JSON.stringify(answers)").value_or("");
    };

    EXPECT_EQ(ask("{type: 'title', text: '我的订单'}"), R"([{"code":0,"message":"Success"}])");
    EXPECT_EQ(tabs->shown.back(), (RecordingContainer::Shown{"我的订单", std::nullopt, nullptr}));

    ask("{type: 'right', text: ' 筛选 ', uuid: 'u-1'}");
    auto button = tabs->shown.back().button;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title, " 筛选 ") << "the tab keeps the spaces the page sent";
    EXPECT_EQ(tabs->shown.back().title, "我的订单") << "the title is handed again";

    // Pressing the button sends a click carrying its uuid back to the page.
    button->press();
    env.runUntilIdle();
    EXPECT_TRUE(base::text::hasSuffix(received(*orders), R"({"action":"click","data":{"uuid":"u-1"}}])"))
        << received(*orders);

    EXPECT_EQ(ask("{type: 'other', text: 'x'}"), R"([{"code":0,"message":"Success"}])");
    EXPECT_EQ(tabs->shown.back().button, button) << "another type changes nothing";

    // A text of only spaces and a newline counts as blank.
    ask("{type: 'right', text: ' \\n '}");
    EXPECT_EQ(tabs->shown.back().button, nullptr) << "a blank text removes the button";
}

}  // namespace
