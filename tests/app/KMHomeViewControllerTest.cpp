/*
 * Exercises KMHomeViewController directly: how goHomeViewController builds the root navigation
 * stack and the side drawer, the home's own bar and layout, the requests sent on load, the log-in
 * gate on tabs, the moving tab marker, the class operations that find the home through the key
 * window's root stack, the bar mirroring the selected page's title, forwarding of title taps, and
 * unread-message bookkeeping. Each test gets a task environment whose clock it advances, a fake
 * transport standing in for the server, a fresh window and a tester that finds and taps views.
 * Shared models and user defaults are set by the tests that need them.
 */
#include "app/KMHomeViewController.h"

#include <gtest/gtest.h>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMUIKit/BridgedWebView/KMICarViewController.h"
#include "KMUIKit/BridgedWebView/KMOpenMessageUrlController.h"
#include "KMUIKit/KMTitleClickable.h"
#include "KMUIKit/UIColorKMKit.h"
#include "account/KMLoginViewController.h"
#include "chat/KMCSConversationLauncher.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/UserDefaults.h"
#include "platform/harness/Tester.h"
#include "platform/net/FakeTransport.h"
#include "tests/app/HomeTestSupport.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// A tab page that listens for taps on the home's title.
class ClickablePage : public KMHomeContainerViewController, public KMTitleClickable {
public:
    int clicks = 0;
    void onTitleClicked() override { ++clicks; }

protected:
    ClickablePage() = default;
};

// Every test builds its own window and server, and goHome() is the only path used to make the
// home.
class KMHomeViewControllerTest : public ::testing::Test {
protected:
    // The home made as the start-up road makes it, in a shown key window.
    std::shared_ptr<KMHomeViewController> goHome() {
        // The window is made key and visible first, so the home is built as the root of that
        // window's stack.
        window->makeKeyAndVisible();
        KMHomeViewController::goHomeViewController();
        env.runUntilIdle();
        // Reads the home back through the class operation, the same lookup later calls use.
        return KMHomeViewController::getHomeViewController();
    }
    std::shared_ptr<ui::NavigationController> rootStack() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    }
    // Null when nothing is presented; the gated tabs present the log-in screen here.
    std::shared_ptr<ui::ViewController> presented() const { return window->rootViewController()->presentedViewController(); }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    harness::Tester tester;
};

// The first call builds the stack, the drawer and the drawer's customer-service launcher. A later
// call with a page pushed pops back to the same home and keeps the same root stack.
TEST_F(KMHomeViewControllerTest, GoingHomeBuildsTheHomeInANavigationStackAndLaterOnlyReturnsToIt) {
    auto home = goHome();
    ASSERT_TRUE(home);
    auto stack = rootStack();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->navigationBar()->tintColor, ui::Color::whiteColor());
    EXPECT_EQ(stack->navigationBar()->titleTextAttributes.color, ui::Color::whiteColor());
    EXPECT_TRUE(stack->isNavigationBarHidden()) << "the home draws its own bar";
    auto drawer = std::dynamic_pointer_cast<KMSideContactViewController>(home->sideController);
    ASSERT_TRUE(drawer);
    // The drawer holds the home through a weak reference, so lock() yields the home only while it
    // is alive.
    EXPECT_EQ(drawer->sideController.lock(), home);
    // The drawer's customer-service row: its source, the wait over the key window, pages on the home's stack.
    ASSERT_TRUE(drawer->conversationLauncher);
    const auto& launch = drawer->conversationLauncher->settings();
    EXPECT_EQ(launch.source, "profile_center");
    EXPECT_EQ(launch.hostScreen.lock(), drawer);
    EXPECT_TRUE(launch.loadingOverKeyWindow);
    ASSERT_TRUE(launch.servicePageNavigation);
    // servicePageNavigation is a function read at launch time, and it returns the home's root
    // stack.
    EXPECT_EQ(launch.servicePageNavigation(), stack);

    stack->pushViewController(ui::make<ui::ViewController>(), false);
    KMHomeViewController::goHomeViewController();
    EXPECT_EQ(stack->topViewController(), home);
    EXPECT_EQ(rootStack(), stack);
    EXPECT_EQ(KMHomeViewController::getHomeViewController(), home) << "no second home";
}

TEST_F(KMHomeViewControllerTest, TheDrawersCustomerServiceRowStartsAConversation) {
    // With no service_extend set, customer service is a chat request rather than a hotline.
    KMAppInitModel::sharedModel()->service_extend = std::nullopt;
    auto home = goHome();
    home->showSideController();
    // Waits out the slide, so the row is on screen before it is tapped.
    env.advance(KMSideMenuController::kSlideDuration);
    ASSERT_TRUE(tester.tap(harness::text("在线客服"))) << tester.lastError();
    const auto starts = server->requestsTo("misc/im/conversation/start");
    ASSERT_EQ(starts.size(), 1u);
    std::vector<std::pair<std::string, std::string>> fields;
    // Keeps the text parts in the order they were sent; the source field must come first.
    for (const auto& part : starts[0].request.textParts) fields.emplace_back(part.name, part.value);
    EXPECT_EQ(fields.at(0), (std::pair<std::string, std::string>{"callcenter_source", "profile_center"}));
    auto drawer = std::dynamic_pointer_cast<KMSideContactViewController>(home->sideController);
    ASSERT_TRUE(drawer && drawer->hud);
    EXPECT_EQ(drawer->hud->superview(), window) << "the wait shows over the key window";
}

// The bar starts at y 20, below the status bar, and is 44 high. The selected page starts at 20 +
// 44 = 64.
TEST_F(KMHomeViewControllerTest, TheHomeBarSitsUnderTheStatusBarWithTheUserButtonAndTheTitleControl) {
    auto home = goHome();
    ASSERT_TRUE(home->navigationBar);
    EXPECT_EQ(home->navigationBar->superview(), home->view());
    EXPECT_EQ(home->navigationBar->frame(), (ui::Rect{0, 20, 320, 44}));
    EXPECT_EQ(home->navigationBar->backgroundImage->name(), "GreenButtonImageOff");
    EXPECT_EQ(home->navigationBar->topItem(), home->myNavigationItem);
    EXPECT_EQ(home->myNavigationItem->leftBarButtonItem()->image->name(), "IconMe");
    EXPECT_EQ(home->myNavigationItem->titleView(), home->titleScrollView);
    EXPECT_EQ(home->titleScrollView->superview(), home->navigationBar);
    bool backing = false;
    // Looks for a subview covering exactly the 320 by 20 status-bar strip in the main colour.
    for (const auto& view : home->view()->subviews())
        backing = backing || (view->frame() == ui::Rect{0, 0, 320, 20} && view->backgroundColor() == KMKit::mainColor());
    EXPECT_TRUE(backing) << tester.tree();
    EXPECT_EQ(home->selectedViewController()->view()->frame(), (ui::Rect{0, 64, 320, 455})) << "between the bars";
}

TEST_F(KMHomeViewControllerTest, OnLoadTheHomePreloadsTheWebBaseAsksForTheProfileAndForTheStartUpPicture) {
    auto home = goHome();
    ASSERT_TRUE(home->hiddenWebView);
    // The hidden web view only preloads the web base's index and is never added to a view.
    EXPECT_EQ(home->hiddenWebView->superview(), nullptr) << "never shown";
    ASSERT_TRUE(home->hiddenWebView->indexRequest);
    EXPECT_EQ(home->hiddenWebView->indexRequest->url, "https://m.kamuro.cn/appv2/?km=1");
    ASSERT_EQ(server->requestsTo("third_party/api/user/profile").size(), 1u);
    EXPECT_EQ(server->requestsTo("third_party/api/user/profile")[0].request.method, net::Method::Post);
    EXPECT_EQ(server->requestsTo("app/first_jump_page").size(), 1u);

    // The profile answer fills the shared profile model once the queued work has run.
    server->answer("third_party/api/user/profile", {{"code", 0}, {"profile", {{"name", "小王"}}}});
    env.runUntilIdle();
    EXPECT_EQ(KMUserProfileModel::sharedModel()->name, "小王");
}

// Tab indices are 0 for 服务, 1 for 订单, 2 for 钱包, 3 for 爱车 and 4 for 消息. Logged out, a tap on 订单, 钱包
// or 爱车 leaves the selection at 2 and presents the log-in screen, even for the already selected
// 钱包. Logged in, the same tabs select normally.
TEST_F(KMHomeViewControllerTest, TheOrdersWalletAndCarTabsNeedALogIn) {
    struct Case {
        const char* tab;
        bool loggedIn;
        std::size_t selected;
        bool asksForLogIn;
    };
    // Each starts on the wallet tab, selected by code, which passes no gate.
    const Case cases[] = {
        {"服务", false, 0, false}, {"订单", false, 2, true}, {"钱包", false, 2, true}, {"爱车", false, 2, true},
        {"消息", false, 4, false}, {"订单", true, 1, false}, {"爱车", true, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + (c.loggedIn ? " logged in" : " logged out"));
        // A fresh window per case, so a log-in screen presented in one case is not still there in
        // the next.
        window = ui::make<ui::Window>();
        KMUserProfileModel::sharedModel()->isLogin = c.loggedIn;
        auto home = goHome();
        home->setSelectedIndex(2);
        ASSERT_TRUE(tester.tap(harness::text(c.tab))) << tester.lastError();
        env.advance(1);
        EXPECT_EQ(home->selectedIndex(), c.selected);
        EXPECT_EQ(std::dynamic_pointer_cast<KMLoginViewController>(presented()) != nullptr, c.asksForLogIn)
            << tester.tree();
    }
}

// After a log-in that began from a gated tap, "userislogin" is posted once and the log-in screen
// goes, but the selection stays on tab 0 instead of moving to the wallet.
TEST_F(KMHomeViewControllerTest, ALogInAfterAGatedTapDoesNotSelectTheTappedTab) {
    auto home = goHome();
    ASSERT_TRUE(tester.tap(harness::text("钱包")));
    env.advance(1);
    auto login = std::dynamic_pointer_cast<KMLoginViewController>(presented());
    ASSERT_TRUE(login);
    int notified = 0;
    // The observer is keyed by the test object and captures a local counter, so it is removed at
    // the end of the test before the counter goes out of scope.
    base::NotificationCenter::defaultCenter().addObserver(this, "userislogin", [&](const base::Notification&) { ++notified; });
    KMUserProfileModel::sharedModel()->isLogin = true;
    login->outLoginViewController();
    env.advance(1);
    base::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(home->selectedIndex(), 0u);
}

// With five items on a 320-wide bar, each item is 64 wide. The marker is 0.3 × 64 = 19.2 wide and
// centred at 32 over item 0, and 2 × 64 + 32 = 160 over item 2. The centre takes its final value
// at once while the move runs for kMarkerDuration.
TEST_F(KMHomeViewControllerTest, TheMarkerLiesOverTheSelectedItemAndMovesWithTheSelection) {
    auto home = goHome();
    ASSERT_TRUE(home->tabIndicateView);
    EXPECT_EQ(home->tabIndicateView->superview(), home->myTabBar);
    EXPECT_NEAR(home->tabIndicateView->bounds().width(), 19.2, 1e-6);
    EXPECT_EQ(home->tabIndicateView->bounds().height(), 2);
    EXPECT_EQ(home->tabIndicateView->center(), (ui::Point{32, 1}));
    EXPECT_EQ(home->tabIndicateView->backgroundColor(), KMKit::backgroundColor());

    home->setSelectedIndex(2);
    EXPECT_EQ(home->tabIndicateView->center(), (ui::Point{160, 1}));
    EXPECT_TRUE(home->tabIndicateView->hasRunningAnimations());
    env.advance(KMHomeViewController::kMarkerDuration);
    EXPECT_FALSE(home->tabIndicateView->hasRunningAnimations());
}

// The animated push is given time to finish, so goOrderViewController() starts with a page
// covering the home.
TEST_F(KMHomeViewControllerTest, TheOrdersTabFromCodeSkipsTheGateAndClearsItsBadge) {
    auto home = goHome();
    auto stack = rootStack();
    stack->pushViewController(ui::make<ui::ViewController>(), true);
    env.advance(1);
    home->setBadgeValue("3", 1);
    base::UserDefaults::standard().setInteger("badgeNumber", 3);

    KMHomeViewController::goOrderViewController();
    EXPECT_EQ(stack->topViewController(), home) << "popped without animation";
    EXPECT_EQ(home->selectedIndex(), 1u) << "no log-in asked for";
    EXPECT_EQ(presented(), nullptr);
    // Clearing the orders badge hides its label and zeroes the stored "badgeNumber".
    EXPECT_TRUE(home->myTabBarItemArray[1]->badgeLabel->hidden);
    EXPECT_EQ(base::UserDefaults::standard().integerForKey("badgeNumber"), 0);
}

// The home is found only as the first screen of a navigation stack at the window's root. A plain
// root, or a stack that starts with another screen, yields null, and goOrderViewController() has
// no home to act on.
TEST_F(KMHomeViewControllerTest, WithoutARootStackTheClassOperationsFindNoHome) {
    window->setRootViewController(ui::make<ui::ViewController>());
    window->makeKeyAndVisible();
    KMHomeViewController::goOrderViewController();
    EXPECT_EQ(KMHomeViewController::getHomeViewController(), nullptr);

    window->setRootViewController(ui::make<ui::NavigationController>(ui::make<ui::ViewController>()));
    EXPECT_EQ(KMHomeViewController::getHomeViewController(), nullptr) << "the first screen is not the home";
}

// setTitle takes a title, an optional subtitle and an optional right button. A page's values reach
// the home's bar only while that page is selected; selecting the car tab shows what the car page
// last set. Setting no subtitle and no button hides the subtitle label and removes the button.
TEST_F(KMHomeViewControllerTest, TheBarShowsOnlyTheSelectedPagesTitleAndButton) {
    KMUserProfileModel::sharedModel()->isLogin = true;
    auto home = goHome();
    auto car = std::dynamic_pointer_cast<KMICarViewController>(home->viewControllers()[3]);
    ASSERT_TRUE(car);
    home->setTitle(std::string("服务"), std::nullopt, nullptr);
    auto edit = ui::BarButtonItem::withTitle("编辑", ui::BarButtonItem::Style::Plain, {});
    car->setTitle(std::string("我的爱车"), std::string("2辆"), edit);
    EXPECT_EQ(home->titleScrollView->titleLabel->text(), "服务") << "the car tab is not selected";
    EXPECT_EQ(home->myNavigationItem->rightBarButtonItem(), nullptr);

    ASSERT_TRUE(tester.tap(harness::text("爱车")));
    EXPECT_EQ(home->titleScrollView->titleLabel->text(), "我的爱车");
    EXPECT_EQ(home->titleScrollView->subTitleLabel->text(), "2辆");
    EXPECT_EQ(home->myNavigationItem->rightBarButtonItem(), edit);

    car->setTitle(std::string("我的爱车"), std::nullopt, nullptr);
    EXPECT_EQ(home->myNavigationItem->rightBarButtonItem(), nullptr);
    EXPECT_TRUE(home->titleScrollView->subTitleLabel->hidden);
}

// The title accepts taps only after an appearance that starts the start-up checks. A home made but
// never shown, and a home pushed with isBannerLoaded already set, both keep it disabled.
TEST_F(KMHomeViewControllerTest, TheTitleTakesTapsFromTheFirstAppearanceThatStartsTheChecks) {
    auto waiting = KMHomeViewController::initWithSideController(ui::make<KMSideContactViewController>());
    EXPECT_FALSE(waiting->titleScrollView->userInteractionEnabled) << "loaded, not yet shown";
    auto home = goHome();
    EXPECT_TRUE(home->titleScrollView->userInteractionEnabled);

    auto skipped = KMHomeViewController::initWithSideController(ui::make<KMSideContactViewController>());
    skipped->isBannerLoaded = true;
    rootStack()->pushViewController(skipped, false);
    env.runUntilIdle();
    EXPECT_FALSE(skipped->titleScrollView->userInteractionEnabled) << "the checks are skipped this run";
}

// A title tap reaches the selected page only if that page implements KMTitleClickable. With the
// non-listening page selected, the total stays at the first tap's 1.
TEST_F(KMHomeViewControllerTest, ATapOnTheTitleGoesToTheSelectedPageWhenItListens) {
    auto home = goHome();
    auto listening = ui::make<ClickablePage>();
    auto unselected = ui::make<ClickablePage>();
    auto deaf = ui::make<KMHomeContainerViewController>();
    // Replacing the pages selects the first one, which is the listening page.
    home->setViewControllers({listening, deaf, unselected});
    env.runUntilIdle();

    ASSERT_TRUE(tester.tap(home->titleScrollView)) << tester.lastError();
    EXPECT_EQ(listening->clicks, 1);
    home->setSelectedIndex(1);
    EXPECT_TRUE(tester.tap(home->titleScrollView));
    EXPECT_EQ(listening->clicks + unselected->clicks, 1) << "a page that does not listen hears nothing";
}

// Unread messages are keyed by their id as text. A message page's id clears its entry whether it
// comes as the number 7 or the text "8", and the id is recorded in "isReadDict". The badge hides
// at zero, and an id that was not unread is not recorded.
TEST_F(KMHomeViewControllerTest, TheMessagePageMarksItsMessageReadWhateverKindOfIdItCarries) {
    auto home = goHome();
    home->unreadMessageDict = {{"7", ""}, {"8", ""}};
    home->setMessageUnreadCount();
    EXPECT_EQ(home->myTabBarItemArray[4]->badgeLabel->text(), "2");

    auto page = ui::make<KMOpenMessageUrlController>();
    page->setInitData({{"msgurl", "https://m.kamuro.cn/appv2/#act=msg&id=7"}, {"message_id", 7}});
    EXPECT_EQ(page->url, "https://m.kamuro.cn/appv2/#act=msg&id=7");
    // "msgread" is the same command name the web pages use to open this screen.
    EXPECT_EQ(KMOpenMessageUrlController::viewControllerIdentify(), "msgread");
    EXPECT_EQ(home->myTabBarItemArray[4]->badgeLabel->text(), "1");
    auto read = base::UserDefaults::standard().dictionaryForKey("isReadDict");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->contains("7"));

    ui::make<KMOpenMessageUrlController>()->setInitData({{"message_id", "8"}});
    EXPECT_TRUE(home->myTabBarItemArray[4]->badgeLabel->hidden);

    ui::make<KMOpenMessageUrlController>()->setInitData({{"message_id", "9"}});
    EXPECT_EQ(base::UserDefaults::standard().dictionaryForKey("isReadDict")->size(), 2u)
        << "an id that is not unread changes nothing";
}

}  // namespace
