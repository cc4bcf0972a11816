/*
 * Tests how the home runs commands that come from push notifications and from URLs of the
 * application's own scheme. A push waits in AppDelegate::notificationDict until the home runs and
 * clears it; when logged out it is first held behind the log-in. Scheme URLs go to schemaAction
 * and skip that gate. open_native opens message, order, payment and car pages with data read from
 * its query. The added-service payment asks the server first, shows a busy indicator where the
 * user looks, and opens a page on the home's stack. The fixture reads the root navigation stack
 * and its top page, and time moves only by env.advance.
 */
#include "app/KMHomeViewController.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "KMKit/KMUserProfileModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/BridgedWebView/KMOpenMessageUrlController.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMLoginViewController.h"
#include "orders/KMOrderDetailViewController.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMValueaddSelectDiscountViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/app/AddedServicePayAnswers.h"
#include "tests/app/StartupFixture.h"
#include "tests/support/ShownIndicators.h"

namespace {

// The tab number is a JSON number here, while the URL cases give it as text.
constexpr const char* kTabPush = R"({"aps": {"alert": "看消息", "cmd": "tab", "data": {"tab_selected": 4}}})";

class KMHomeCommandsTest : public apptest::StartupTest {
protected:
    // Null when the root is no navigation stack; top is then null too.
    std::shared_ptr<ui::NavigationController> stack() const { return std::dynamic_pointer_cast<ui::NavigationController>(root()); }
    std::shared_ptr<ui::ViewController> top() const { return stack() ? stack()->topViewController() : nullptr; }
    // Expects a root; a log-in presented on it is what the logged-out cases wait for.
    std::shared_ptr<KMLoginViewController> login() const {
        return std::dynamic_pointer_cast<KMLoginViewController>(root()->presentedViewController());
    }
    // Sets the shared profile's flag directly; no log-in request is made.
    static void logIn(bool loggedIn) { KMUserProfileModel::sharedModel()->isLogin = loggedIn; }
    // Back on the home, the URL of the application's own scheme runs as a command.
    void runFromTheHome(KMHomeViewController& home, const std::optional<std::string>& url) {
        // Popping without animation and running idle puts the home on top before the command; the
        // second after lets any pushed page settle.
        stack()->popToRootViewController(false);
        env.runUntilIdle();
        home.schemaAction(url);
        env.advance(1);
    }
};

TEST_F(KMHomeCommandsTest, APushOpenedFromOutsideRunsOneAndAHalfSecondsLaterOnTheHome) {
    // Setup: a page pushed over the home, the drawer opened, then the app backgrounded before the
    // push arrives.
    logIn(true);
    auto home = reachHome();
    stack()->pushViewController(ui::make<ui::ViewController>(), false);
    home->showSideController();
    env.advance(1);
    ui::Application::shared().moveToBackground();
    ui::Application::shared().deliverRemoteNotification(apptest::jsonObject(kTabPush));
    // At 1.4 s nothing has run: tab 0 and the drawer still open.
    env.advance(1.4);
    EXPECT_EQ(home->selectedIndex(), 0u);
    EXPECT_FALSE(home->sideBackgroundCtrl->hidden) << "the drawer is still open";
    // At 1.5 s the command runs: tab 4, the pushed page popped, the push cleared, and the drawer
    // starts to close.
    env.advance(0.1);
    EXPECT_EQ(home->selectedIndex(), 4u);
    EXPECT_EQ(top(), home) << "back at the home";
    EXPECT_FALSE(AppDelegate::shared()->notificationDict) << "run and cleared";
    env.advance(KMSideMenuController::kSlideDuration);
    EXPECT_TRUE(home->sideBackgroundCtrl->hidden) << "the drawer closed";
    // A maxX of 0 puts the drawer's right edge on the screen's left edge.
    EXPECT_EQ(home->sideController->view()->frame().maxX(), 0) << "slid out to the left";
}

TEST_F(KMHomeCommandsTest, LoggedOutTheLogInOpensAndItsEndDecides) {
    for (const bool success : {true, false}) {
        SCOPED_TRACE(success ? "logged in" : "cancelled");
        // A fresh start per case so the log-in of the first does not carry over.
        restart();
        logIn(false);
        auto home = reachHome();
        ui::Application::shared().moveToBackground();
        ui::Application::shared().deliverRemoteNotification(apptest::jsonObject(kTabPush));
        // Logged out, after 1.5 s the log-in is shown instead and the push stays pending.
        env.advance(1.5);
        ASSERT_TRUE(login()) << tree();
        EXPECT_TRUE(AppDelegate::shared()->notificationDict) << "pending while the user logs in";
        logIn(success);
        // Ending the log-in decides: the tab is 4 after success, stays 0 after cancelling, and the
        // push is cleared either way.
        login()->outLoginViewController();
        env.runUntilIdle();
        EXPECT_EQ(home->selectedIndex(), success ? 4u : 0u);
        EXPECT_FALSE(AppDelegate::shared()->notificationDict);
        // Five more seconds bring no second run, since nothing is pending any more.
        env.advance(5);
        EXPECT_EQ(home->selectedIndex(), success ? 4u : 0u);
    }
}

TEST_F(KMHomeCommandsTest, ALaunchPushRunsAfterTheHomeLoadsAndSkipsTheStartUpChecks) {
    logIn(true);
    boost::json::object options{{AppDelegate::kLaunchRemoteNotificationKey, apptest::jsonObject(kTabPush)}};
    // The values offer a newer version, which would normally prompt; a launch from a push skips
    // that prompt and the start-up requests.
    auto home = reachHome(1, options, {{"ios_app_ver", "9.0.0"}, {"ios_app_des", "新版本"}});
    env.advance(1.5);
    EXPECT_EQ(home->selectedIndex(), 4u);
    env.advance(5);
    EXPECT_FALSE(tester.has(harness::text("版本更新"))) << tree();
    EXPECT_EQ(server->requestsTo("app/app_message").size(), 0u);
    EXPECT_EQ(server->requestsTo("third_party/api/order/without_rating").size(), 0u);
}

TEST_F(KMHomeCommandsTest, PendingPushesWithoutACommandStayAndMalformedOnesAreCleared) {
    logIn(true);
    auto home = reachHome();
    auto delegate = AppDelegate::shared();
    // Only an alert, no command: the push stays pending.
    delegate->notificationDict = apptest::jsonObject(R"({"aps": {"alert": "订单完成"}})");
    home->pushNotificationView();
    EXPECT_TRUE(delegate->notificationDict);
    // A command that is no text is cleared without running.
    delegate->notificationDict = apptest::jsonObject(R"({"aps": {"cmd": ["tab"]}})");
    home->pushNotificationView();
    EXPECT_FALSE(delegate->notificationDict);
    delegate->notificationDict = apptest::jsonObject(R"({"aps": {"cmd": "frobnicate", "data": {}}})");
    home->pushNotificationView();
    EXPECT_FALSE(delegate->notificationDict) << "an unknown command runs as nothing";
    EXPECT_EQ(home->selectedIndex(), 0u);
}

TEST_F(KMHomeCommandsTest, KamuroURLsRunWithoutTheLogInGate) {
    logIn(false);
    auto home = reachHome();
    // The tab carries from case to case: the first sets 2 and every later case must leave it
    // there, so the order of cases matters.
    struct Case { const char* name; std::optional<std::string> url; std::size_t tab; std::optional<std::string> page; };
    const Case cases[] = {
        {"tab as text", "kamuro://tab?tab_selected=2", 2, std::nullopt},
        {"tab out of range", "kamuro://tab?tab_selected=9", 2, std::nullopt},
        {"capital scheme", "KAMURO://tab?tab_selected=1", 2, std::nullopt},
        {"unknown command", "kamuro://frob?tab_selected=1", 2, std::nullopt},
        {"none", std::nullopt, 2, std::nullopt},
        {"gotourl with an escaped address", "kamuro://gotourl?url=https%3A%2F%2Fm.k.cn%2Fo%3Fa%3D1&new_win=0&carid=7", 2,
         "https://m.k.cn/o?a=1&carid=7"},
        {"gotourl with an address without query", "kamuro://gotourl?url=https%3A%2F%2Fm.k.cn%2Fo&carid=7", 2,
         "https://m.k.cn/o?carid=7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runFromTheHome(*home, c.url);
        EXPECT_EQ(home->selectedIndex(), c.tab);
        const auto page = std::dynamic_pointer_cast<KMBridgedWebViewController>(top());
        // A top that is no web page compares as nullopt.
        EXPECT_EQ(page ? page->url : std::nullopt, c.page) << tree();
    }
}

TEST_F(KMHomeCommandsTest, OpenNativeReadsItsTextDataAsAnObjectAndStillOpensThePage) {
    logIn(true);
    auto home = reachHome();
    struct Case { const char* name; std::string url; bool messagePage; std::optional<std::string> address; };
    const Case cases[] = {
        {"data as JSON text", "kamuro://open_native?name=msgread&data=%7B%22msgurl%22%3A%22https%3A%2F%2Fm.k.cn%2Fm1%22%7D", true,
         "https://m.k.cn/m1"},
        {"data that is no object", "kamuro://open_native?name=msgread&data=oops", true, std::nullopt},
        {"no such page", "kamuro://open_native?name=nopage&data=%7B%7D", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runFromTheHome(*home, c.url);
        const auto page = std::dynamic_pointer_cast<KMOpenMessageUrlController>(top());
        EXPECT_EQ(page != nullptr, c.messagePage) << tree();
        if (page) {
            EXPECT_EQ(page->url, c.address);
        }
    }
}

// The order or car the page opened by a command was given, as text.
std::optional<std::string> openedId(const std::shared_ptr<ui::ViewController>& page) {
    if (const auto detail = std::dynamic_pointer_cast<KMOrderDetailViewController>(page)) return detail->orderId;
    if (const auto pay = std::dynamic_pointer_cast<KMOnlinePayViewController>(page)) return pay->orderid;
    if (const auto car = std::dynamic_pointer_cast<KMAddUserCarViewController>(page)) return std::to_string(car->carid);
    return std::nullopt;
}

TEST_F(KMHomeCommandsTest, OpenNativeOpensTheOrderAndCarPagesWithTheirIds) {
    logIn(true);
    auto home = reachHome();
    struct Case { const char* name; std::string url; std::string page; std::optional<std::string> id; };
    const Case cases[] = {
        {"detail, id as text", "kamuro://open_native?name=order_detail&data=%7B%22id%22%3A%2288%22%7D", "order_detail", "88"},
        {"detail, id as number", "kamuro://open_native?name=order_detail&data=%7B%22id%22%3A88%7D", "order_detail", "88"},
        {"payment of an order", "kamuro://open_native?name=order_pay&data=%7B%22id%22%3A%2288%22%2C%22type%22%3A%22order%22%7D",
         "order_pay", "88"},
        {"car form for a car", "kamuro://open_native?name=car_edit&data=%7B%22id%22%3A5%7D", "car_edit", "5"},
        {"car form without an id", "kamuro://open_native?name=car_edit&data=%7B%7D", "car_edit", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runFromTheHome(*home, c.url);
        const auto page = std::dynamic_pointer_cast<KMBaseViewController>(top());
        ASSERT_TRUE(page) << tree();
        EXPECT_EQ(page->pageIdentify(), c.page);
        EXPECT_EQ(openedId(page), c.id);
    }
}

TEST_F(KMHomeCommandsTest, TheAddedServicePaymentRunsFromTheHome) {
    using apptest::kAddedPayInfo;
    // The URL gives the id as text and the push as a number; both should reach the server as "88".
    constexpr const char* kURL = "kamuro://open_native?name=order_pay&data=%7B%22id%22%3A%2288%22%2C%22type%22%3A%22add%22%7D";
    constexpr const char* kPush =
        R"({"aps": {"alert": "追加服务", "cmd": "open_native", "data": {"name": "order_pay", "data": {"id": 88, "type": "add"}}}})";
    const auto withServices = apptest::addedServicesToChoose();
    const auto withoutServices = apptest::addedServicesWithoutChoice();
    // A refusal: its message is shown as a notice and no page opens.
    const boost::json::object refused{{"code", 7}, {"message", "订单已支付"}};
    enum class Opens { Discounts, Payment, Nothing };
    // reply refers to the objects above, which live as long as the table.
    struct Case { const char* name; bool push; const boost::json::object& reply; Opens opens; };
    const Case cases[] = {
        {"URL, services to choose from", false, withServices, Opens::Discounts},
        {"URL, no services to choose", false, withoutServices, Opens::Payment},
        {"URL, refused", false, refused, Opens::Nothing},
        {"push, services to choose from", true, withServices, Opens::Discounts},
    };
    logIn(true);
    auto home = reachHome();
    const auto homeBusy = [&] { return testsupport::showsBusy(home->view().get()); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before each case so exactly one new request is expected.
        const auto sentBefore = server->requestsTo(kAddedPayInfo).size();
        if (c.push) {
            stack()->pushViewController(ui::make<ui::ViewController>(), false);
            ui::Application::shared().moveToBackground();
            ui::Application::shared().deliverRemoteNotification(apptest::jsonObject(kPush));
            // kPushDelay is how long a push opened from outside waits before running on the home.
            env.advance(KMHomeViewController::kPushDelay);
        } else {
            runFromTheHome(*home, kURL);
        }
        const auto sent = server->requestsTo(kAddedPayInfo);
        ASSERT_EQ(sent.size(), sentBefore + 1) << "the server is asked first";
        EXPECT_EQ(queryValue(sent.back().request, "orderid"), "88");
        EXPECT_EQ(queryValue(sent.back().request, "auto_discount"), "0");
        // While the server is asked, nothing is pushed yet and the home shows the busy indicator.
        EXPECT_EQ(top(), home);
        EXPECT_TRUE(homeBusy()) << tree();

        ASSERT_TRUE(server->answer(kAddedPayInfo, c.reply));
        env.advance(1);
        EXPECT_FALSE(homeBusy()) << tree();
        const auto discounts = std::dynamic_pointer_cast<KMValueaddSelectDiscountViewController>(top());
        const auto pay = std::dynamic_pointer_cast<KMOnlinePayViewController>(top());
        EXPECT_EQ(discounts != nullptr, c.opens == Opens::Discounts) << tree();
        EXPECT_EQ(pay != nullptr, c.opens == Opens::Payment) << tree();
        if (pay) {
            EXPECT_EQ(pay->orderid, "88");
            EXPECT_EQ(pay->payType, "add");
        }
        EXPECT_EQ(tester.has(harness::text("订单已支付")), c.opens == Opens::Nothing) << tree();
        // Two is the home and the opened page; after a refusal the home stands alone.
        EXPECT_EQ(stack()->viewControllers().size(), c.opens == Opens::Nothing ? 1u : 2u) << "pushed on the home's stack";
        // Five seconds let the notice go before the next case.
        env.advance(5);   // the notice goes
    }
    // The payment pages' count-downs keep them until they run out.
    stack()->popToRootViewController(false);
    // Fails outstanding requests while fail reports true, then lets two minutes pass so the
    // count-downs end before teardown.
    while (server->fail("")) {
    }
    env.advance(120);
}

TEST_F(KMHomeCommandsTest, TheAddedServicePaymentsWaitShowsOverWhatCoversTheHome) {
    using apptest::kAddedPayInfo;
    constexpr const char* kURL = "kamuro://open_native?name=order_pay&data=%7B%22id%22%3A%2288%22%2C%22type%22%3A%22add%22%7D";
    struct Case { const char* name; bool presented; };
    const Case cases[] = {
        {"a page pushed over the home", false},
        {"a screen presented over the home", true},
    };
    logIn(true);
    auto home = reachHome();
    // A loading indicator spinning in what the user sees: the key window's topmost view, the
    // root stack's or a presented screen's.
    const auto busyWhereSeen = [] { return testsupport::showsBusy(ui::Window::keyWindow()->subviews().back().get()); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stack()->popToRootViewController(false);
        const auto cover = ui::make<ui::ViewController>();
        if (c.presented) {
            // Presented over the root in one case, pushed on the stack in the other.
            root()->presentViewController(cover, false);
        } else {
            stack()->pushViewController(cover, false);
        }
        env.advance(1);
        const auto sentBefore = server->requestsTo(kAddedPayInfo).size();

        // Called directly, without popping to the home, so the cover stays over it.
        home->schemaAction(std::string(kURL));
        env.advance(1);
        ASSERT_EQ(server->requestsTo(kAddedPayInfo).size(), sentBefore + 1);
        EXPECT_TRUE(busyWhereSeen()) << tree();

        ASSERT_TRUE(server->answer(kAddedPayInfo, apptest::addedServicesToChoose()));
        env.advance(1);
        EXPECT_FALSE(busyWhereSeen()) << tree();
        // Even with a screen presented, the discount page goes on the home's stack; the cover is
        // dismissed after.
        EXPECT_TRUE(std::dynamic_pointer_cast<KMValueaddSelectDiscountViewController>(top())) << "pushed on the home's stack";
        if (c.presented) cover->dismissViewController(false);
        env.advance(1);
    }
    // The discount pages' count-downs keep them until they run out.
    stack()->popToRootViewController(false);
    while (server->fail("")) {
    }
    env.advance(120);
}

TEST_F(KMHomeCommandsTest, TheStartUpPicturesPageOpensOnceASecondAfterTheHomeAppears) {
    // Stored before the launch: the address the home opens once it appears.
    base::UserDefaults::standard().setString("splash_url", "https://m.k.cn/promo");
    auto home = reachHome(0, {}, {{"ios_app_ver", "9.0.0"}});
    // At 0.9 s the home is still on top; by 1.1 s the page has opened.
    env.advance(0.9);
    EXPECT_EQ(top(), home);
    env.advance(0.2);
    const auto page = std::dynamic_pointer_cast<KMBridgedWebViewController>(top());
    ASSERT_TRUE(page) << tree();
    EXPECT_EQ(page->url, "https://m.k.cn/promo");
    // Both the stored address and the home's copy are cleared, so the page opens only once.
    EXPECT_FALSE(base::UserDefaults::standard().hasKey("splash_url"));
    EXPECT_FALSE(home->splashURL);
    EXPECT_FALSE(tester.has(harness::text("版本更新"))) << "the start-up checks are skipped";
}

}  // namespace
