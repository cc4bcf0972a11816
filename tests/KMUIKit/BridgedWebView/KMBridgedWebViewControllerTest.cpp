/*
 * Tests KMBridgedWebViewController on a navigation stack over a home screen, with a fake transport
 * installed for every load. Pages are pushed by address or through the class's fixed push helpers.
 * The fake server holds each load open until answer() supplies HTML. Checks read the controller's
 * url and title, the web view's state, and what the page script received. pressBack() presses the
 * page's left bar button and lets one unit of time pass.
 */
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"

#include <gtest/gtest.h>

#include "KMKit/KMAppInitModel.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"

namespace {

using bridgetest::kServiceHost;
using bridgetest::kServicePage;

class BridgedWebViewControllerTest : public ::testing::Test {
protected:
    BridgedWebViewControllerTest() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        env.runUntilIdle();
    }

    std::shared_ptr<KMBridgedWebViewController> topPage() {
        return std::dynamic_pointer_cast<KMBridgedWebViewController>(navigation->topViewController());
    }
    // Answers the oldest open request of `route` with `html` and lets the page load.
    void answer(const std::string& route, const std::string& html) {
        ASSERT_TRUE(server->answerRaw(route, html)) << "no open request for " << route;
        env.runUntilIdle();
    }
    void pressBack() {
        auto back = topPage()->navigationItem.leftBarButtonItem();
        ASSERT_TRUE(back) << "the page has a back button";
        back->press();
        env.advance(1);
    }
    std::optional<std::string> evaluate(const std::string& script) {
        return bridgetest::evaluate(env, *topPage()->webView, script);
    }

    testsupport::TaskEnvironment env;
    // The fake transport is installed before any screen exists, so every load the tests make goes
    // to it.
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::ViewController> home = ui::make<ui::ViewController>();
    std::shared_ptr<ui::NavigationController> navigation = ui::make<ui::NavigationController>(home);
};

// After a → b → c, each back press first steps back through the web history, then the third press
// pops the screen.
TEST_F(BridgedWebViewControllerTest, TheBackButtonWalksThePageHistoryBeforeLeaving) {
    navigation->pushViewController(KMBridgedWebViewController::initWithUrl(kServiceHost + "a.html"), true);
    env.advance(1);
    answer("a.html", "<title>A</title>");
    auto page = topPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "A");

    page->webView->followLink("b.html");
    env.runUntilIdle();
    answer("b.html", "<title>B</title>");
    page->webView->followLink("c.html");
    env.runUntilIdle();
    answer("c.html", "<title>C</title>");

    pressBack();
    // Going back asks the server again, so each step back needs a fresh answer before the address
    // is checked.
    answer("b.html", "<title>B</title>");
    EXPECT_EQ(page->webView->currentURL(), kServiceHost + "b.html");
    EXPECT_EQ(navigation->topViewController(), page);

    pressBack();
    answer("a.html", "<title>A</title>");
    EXPECT_EQ(page->webView->currentURL(), kServiceHost + "a.html");
    EXPECT_EQ(navigation->topViewController(), page);

    pressBack();
    EXPECT_EQ(navigation->topViewController(), home) << "the third press leaves the screen";
}

// The web view fills the screen's view and stretches with its height. It points back to its
// controller, and it sends exactly one request for the address, with a timeout of 60.
TEST_F(BridgedWebViewControllerTest, TheWebViewFillsTheScreenAndLoadsTheAddressWithASixtySecondLimit) {
    auto page = KMBridgedWebViewController::initWithUrl(kServiceHost + "orders.html");
    navigation->pushViewController(page, true);
    env.advance(1);

    ASSERT_TRUE(page->webView);
    EXPECT_EQ(page->webView->superview(), page->view());
    EXPECT_EQ(page->webView->frame(), page->view()->bounds());
    EXPECT_TRUE(ui::hasFlag(page->webView->autoresizingMask, ui::Autoresizing::FlexibleHeight));
    EXPECT_EQ(page->webView->viewController.lock(), page);
    ASSERT_TRUE(page->webView->indexRequest);
    EXPECT_EQ(page->webView->indexRequest->url, kServiceHost + "orders.html");
    EXPECT_EQ(page->webView->indexRequest->timeoutInterval, 60);
    EXPECT_EQ(server->openCount("orders.html"), 1u);
}

// An address that does not parse makes no request and loads nothing, so the loading indicator
// stays. The back button still pops the screen.
TEST_F(BridgedWebViewControllerTest, AnAddressThatDoesNotParseShowsNothingAndTheBackButtonStillLeaves) {
    navigation->pushViewController(KMBridgedWebViewController::initWithUrl("not an address"), true);
    env.advance(1);

    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(topPage()->webView->currentURL(), "");
    EXPECT_TRUE(topPage()->webView->hud) << "nothing loaded, so the indicator stays";

    pressBack();
    EXPECT_EQ(navigation->topViewController(), home);
}

// Covering and uncovering the screen flips forgroundModel() and sends the page "pause" and then
// "resume", in that order, through the handler the page registered with bridge.init.
TEST_F(BridgedWebViewControllerTest, ThePageHearsPauseWhenCoveredAndResumeWhenUncovered) {
    navigation->pushViewController(KMBridgedWebViewController::initWithUrl(kServiceHost + "orders.html"), true);
    env.advance(1);
    answer("orders.html", kServicePage);
    auto page = topPage();
    EXPECT_TRUE(page->webView->forgroundModel());

    navigation->pushViewController(ui::make<ui::ViewController>(), true);
    env.advance(1);
    EXPECT_FALSE(page->webView->forgroundModel());
    navigation->popViewController(true);
    env.advance(1);

    EXPECT_EQ(bridgetest::evaluate(env, *page->webView, "JSON.stringify(received)"),
              R"([{"action":"pause"},{"action":"resume"}])");
}

// The order id rides in the fragment, which never reaches the server, so the one request opened is
// for the base path.
TEST_F(BridgedWebViewControllerTest, TheOrderCommentPageOpensOnTheOrdersAddress) {
    KMBridgedWebViewController::pushOrderCommentViewController(home, "123");
    env.advance(1);

    auto page = topPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url, "https://m.kamuro.cn/appv2/#act=order_addcomment&km=1&orderid=123");
    EXPECT_EQ(server->openCount("appv2/"), 1u);
}

// Each pass pushes from home and pops back without animation, so the next case starts on an empty
// stack. The two purchase pages open with no title.
TEST_F(BridgedWebViewControllerTest, TheFixedPagesOpenWithTheirTitles) {
    struct Case {
        const char* name;
        void (*push)(const std::shared_ptr<ui::ViewController>&);
        const char* url;
        const char* title;
    };
    const Case cases[] = {
        {"help", &KMBridgedWebViewController::pushFAQViewController, "https://api.kamuro.cn/slapi/page/faq",
         "常见问题解答"},
        {"agreement", &KMBridgedWebViewController::pushAboutViewController,
         "https://api.kamuro.cn/slapi/page/cms?id=25", "服务协议"},
        {"coupon purchase", &KMBridgedWebViewController::pushBuyCouponViewController,
         "https://m.kamuro.cn/appv2/#act=property_coupon_buy&typeid=-1&km=1", ""},
        {"cash purchase", &KMBridgedWebViewController::pushBuyCashViewController,
         "https://m.kamuro.cn/appv2/#act=property_cash_buy&typeid=-1&km=1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.push(home);
        env.advance(1);
        auto page = topPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->url, c.url);
        EXPECT_EQ(page->title(), c.title);
        navigation->popToRootViewController(false);
        env.advance(1);
    }
}

// The instruction text is HTML-escaped before line breaks become <br>, so "&" turns into "&amp;"
// and "<b>" into "&lt;b&gt;", while the inserted <br> stays markup.
TEST_F(BridgedWebViewControllerTest, TheCarTypesPageShowsTheEscapedTextWithLineBreaksAndKeepsItsTitle) {
    KMAppInitModel::sharedModel()->avaliable_car_instruction = "轿车 & SUV\n<b>不含</b>货车";

    KMBridgedWebViewController::pushCarAvaliableViewController(home);
    env.advance(1);

    auto page = topPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->htmlContent, "轿车 &amp; SUV<br>&lt;b&gt;不含&lt;/b&gt;货车");
    EXPECT_EQ(page->url, std::nullopt);
    EXPECT_EQ(page->title(), "服务车型说明");
    EXPECT_EQ(page->webView->currentURL(), "about:blank") << "an HTML text has no address of its own";
    EXPECT_FALSE(page->webView->hud) << "the text has loaded";
    EXPECT_TRUE(server->requests().empty());
}

// The given title only holds until the loaded page's own title replaces it.
TEST_F(BridgedWebViewControllerTest, ThePaymentAgreementOpensTheGivenAddressUnderTheGivenTitle) {
    KMBridgedWebViewController::pushUserPayAgreementViewController(home, kServiceHost + "pay.html", "支付协议");
    env.advance(1);
    answer("pay.html", "<title>Terms</title>");

    EXPECT_EQ(topPage()->title(), "Terms") << "the page's own title replaces it once loaded";
}

// Presenting takes effect at once, with no time passed. The window's layer receives a transition
// coming in from the right that lasts 0.3.
TEST_F(BridgedWebViewControllerTest, PresentingAPageMovesItInFromTheRight) {
    KMBridgedWebViewController::presentViewController(home, kServiceHost + "promo.html");

    auto presented = std::dynamic_pointer_cast<KMBridgedWebViewController>(home->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->url, kServiceHost + "promo.html");
    const auto& added = window->layer.addedAnimations();
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added.back().second.subtype, "fromRight");
    EXPECT_EQ(added.back().second.duration, 0.3);
}

}  // namespace
