/*
 * Exercises KMSideContactViewController, the drawer shown by the home's side menu, for a logged-in
 * user whose profile the fixture fills. Each test starts with the home shown through
 * hometest::ShownHome, a fake transport installed and the drawer slid open. Tests inspect frames
 * and colours, tap rows, buttons and alerts through the harness tester, then check the navigation
 * stack, the WeChat SDK's share requests, the drawer's appearance log and the profile model.
 * Log-out answers are given by hand on the fake transport, so each case decides when and how the
 * server replies.
 */
#include "app/KMSideContactViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMAlertView.h"
#include "account/KMUserInforView.h"
#include "account/KMUserInformationViewController.h"
#include "app/KMPSTableViewCell.h"
#include "chat/KMCSConversationLauncher.h"
#include "platform/base/NotificationCenter.h"
#include "platform/harness/Tester.h"
#include "platform/net/FakeTransport.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "tests/app/HomeTestSupport.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using harness::text;

// Takes the drawer's conversation launcher slot and only counts calls, so a row tap can be seen
// arriving without opening a chat screen.
class CountingLauncher : public KMCSConversationLauncher {
public:
    int launches = 0;
    void showCSViewController() override { ++launches; }
};

// The home with its drawer open, for a logged-in user.
class KMSideContactViewControllerTest : public ::testing::Test {
protected:
    // The profile is filled before the home is shown so the drawer header reads it on first
    // opening; runUntilIdle lets start-up work finish before the drawer opens.
    KMSideContactViewControllerTest() {
        auto profile = KMUserProfileModel::sharedModel();
        profile->isLogin = true;
        profile->mobile = "138****5678";
        profile->name = "张三";
        profile->uuid = "U1001";
        shown = hometest::ShownHome::show();
        env.runUntilIdle();
        open();
    }

    // Opens through the home and waits the full slide so the drawer's appear callbacks have all
    // run.
    void open() {
        shown.home->showSideController();
        env.advance(KMSideMenuController::kSlideDuration);
    }
    // The drawer counts as open while the home's dimming control, which holds the drawer view, is
    // visible.
    bool drawerOpen() const { return !shown.home->sideBackgroundCtrl->hidden; }
    std::shared_ptr<ui::ViewController> top() const { return shown.navigation->topViewController(); }
    // Asks the table for the row's cell and downcasts it; a null result makes the caller's
    // assertion fail.
    std::shared_ptr<KMPSTableViewCell> cell(std::size_t row) const {
        return std::dynamic_pointer_cast<KMPSTableViewCell>(
            shown.drawer->productServiceTableView->cellForRowAtIndexPath({0, row}));
    }
    void tapAndSettle(const std::string& shownText) {
        ASSERT_TRUE(tester.tap(text(shownText))) << tester.lastError() << "\n" << tester.tree();
        env.advance(1);
    }

    testsupport::TaskEnvironment env;
    // Installed at construction, so every request from the drawer, such as log-out, reaches the
    // fake transport instead of the network.
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    hometest::ShownHome shown;
    harness::Tester tester;
};

TEST_F(KMSideContactViewControllerTest, TheDrawerLaysOutItsPartsInTheShownFourFifths) {
    auto& drawer = *shown.drawer;
    EXPECT_EQ(drawer.view()->backgroundColor(), ui::Color::white(1, 0.9));
    // Parts start 64 points in, past the fifth of a 320-point screen that stays off-screen while
    // open, leaving 256 points visible.
    EXPECT_EQ(drawer.userInforView->frame(), (ui::Rect{64, 15, 256, 100}));
    EXPECT_EQ(drawer.userInforView->backgroundColor(), ui::Color::clearColor());
    const auto& table = *drawer.productServiceTableView;
    EXPECT_EQ(table.frame(), (ui::Rect{64, 150, 256, 350}));
    EXPECT_FALSE(table.bounces);
    EXPECT_EQ(table.separatorStyle, ui::TableViewCellSeparatorStyle::None);

    const auto version = tester.find<ui::Label>(text("版本号: V" + ui::Application::shared().shortVersion()));
    ASSERT_TRUE(version) << tester.tree();
    // Version label and log-out button sit a further 15 points in and are 226 wide: 79 + 226 + 15
    // = 320, an even margin on both sides.
    EXPECT_EQ(version->frame(), (ui::Rect{79, 448, 226, 20}));
    EXPECT_EQ(version->textAlignment, ui::TextAlignment::Center);
    const auto logout = tester.find<ui::Button>(text("退出登录"));
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->frame(), (ui::Rect{79, 513, 226, 40}));
}

TEST_F(KMSideContactViewControllerTest, FiveRowsWithTheirIconsAndAnUnderlineUnderAllButTheLast) {
    const std::vector<std::string> titles{"常见问题解答", "服务车型说明", "在线客服", "微信分享", "服务协议"};
    EXPECT_EQ(shown.drawer->dataArray, titles);
    for (std::size_t row = 0; row < titles.size(); ++row) {
        SCOPED_TRACE(titles[row]);
        const auto rowCell = cell(row);
        ASSERT_TRUE(rowCell);
        EXPECT_EQ(rowCell->serviceTitleLabel->text(), titles[row]);
        // Icons are named by row index, from UserInforPS_0 to UserInforPS_4.
        EXPECT_EQ(rowCell->serviceImage->image->name(), "UserInforPS_" + std::to_string(row));
        // Only the last of the five rows, index 4, hides its underline.
        EXPECT_EQ(rowCell->underLine->hidden, row == 4);
        EXPECT_EQ(rowCell->selectionStyle, ui::TableViewCellSelectionStyle::None);
        EXPECT_EQ(shown.drawer->heightForRowAtIndexPath(*shown.drawer->productServiceTableView, {0, row}), 40);
        EXPECT_TRUE(tester.has(text(titles[row]))) << tester.tree();
    }
}

TEST_F(KMSideContactViewControllerTest, EveryOpeningShowsTheCurrentProfileAndATapOnItOpensTheProfilePage) {
    EXPECT_TRUE(tester.has(text("称呼: 张三"))) << tester.tree();
    // Closing, renaming and reopening shows the header is refreshed on each opening, not only when
    // first built.
    shown.home->hiddenSideController();
    env.advance(1);
    KMUserProfileModel::sharedModel()->name = "李四";
    open();
    EXPECT_TRUE(tester.has(text("称呼: 李四"))) << tester.tree();

    tapAndSettle("称呼: 李四");
    EXPECT_TRUE(std::dynamic_pointer_cast<KMUserInformationViewController>(top()));
    shown.navigation->popViewController(true);
    env.advance(1);
    // The profile page goes on top of the home with the drawer left open, so popping returns to
    // the open drawer.
    EXPECT_TRUE(drawerOpen()) << "still open underneath";
}

TEST_F(KMSideContactViewControllerTest, TheHelpCarTypeAndAgreementRowsPushTheirPagesOnTheHome) {
    for (const char* row : {"常见问题解答", "服务车型说明", "服务协议"}) {
        SCOPED_TRACE(row);
        tapAndSettle(row);
        const auto page = std::dynamic_pointer_cast<KMBridgedWebViewController>(top());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title(), row);
        // Pushed on the home's navigation controller, not on a stack of the drawer's own.
        EXPECT_EQ(page->navigationController(), shown.navigation);
        shown.navigation->popViewController(false);
        env.advance(1);
    }
}

TEST_F(KMSideContactViewControllerTest, TheCustomerServiceRowRunsTheDrawersLauncher) {
    tapAndSettle("在线客服");   // none yet: nothing happens
    EXPECT_EQ(top(), shown.home);
    auto launcher = std::make_shared<CountingLauncher>();
    shown.drawer->conversationLauncher = launcher;
    tapAndSettle("在线客服");
    EXPECT_EQ(launcher->launches, 1);
}

TEST_F(KMSideContactViewControllerTest, TheShareRowSharesTheApplicationPageFromTheStartUpConfiguration) {
    auto& wechat = sdk::WeChat::shared();
    // The title and thumbnail are fixed, while the description and link come from the start-up
    // configuration set here.
    wechat.registerApp("wxtest");
    auto config = KMAppInitModel::sharedModel();
    config->weixin_share_msg = "一键下单，上门洗车";
    config->weixin_share_url = "https://m.example/app";
    tapAndSettle("微信分享");
    // The share row opens a sheet; the choice tapped there sends the request.
    tapAndSettle("分享好友");
    ASSERT_EQ(wechat.shareRequests().size(), 1u);
    const auto& sent = wechat.shareRequests()[0];
    EXPECT_EQ(sent.title, "上门洗车顶洁途");
    EXPECT_EQ(sent.description, "一键下单，上门洗车");
    EXPECT_EQ(sent.webpageUrl, "https://m.example/app");
    ASSERT_TRUE(sent.thumbImage);
    EXPECT_EQ(sent.thumbImage->name(), "Logo");
    // WeChat answers; the sheet that waited for it goes.
    base::NotificationCenter::defaultCenter().post("wx_share_response_notification",
                                                   std::make_shared<sdk::WXSendMessageResp>());
}

TEST_F(KMSideContactViewControllerTest, LogOutResetsLocallyWhateverTheAnswerThenSelectsTheMapAndClosesTheDrawer) {
    struct Case {
        const char* name;
        bool fails;
        int code;
    };
    // Cases differ only in the server's answer: success, an error code with a message, or no
    // connection. Every case must end logged out.
    const Case cases[] = {{"success", false, 0}, {"server error", false, 1001}, {"network down", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = KMUserProfileModel::sharedModel();
        profile->isLogin = true;
        profile->mobile = "138****5678";
        // Selecting tab 2 first makes the switch back to index 0 visible.
        shown.home->setSelectedIndex(2);
        // The first case finds the drawer open from the fixture; later cases reopen it after the
        // previous case closed it.
        if (!drawerOpen()) open();
        // Cleared so that will-disappear can be checked as the first event after log-out.
        shown.drawer->log.clear();
        // Earlier log-out requests are counted so each case expects exactly one more.
        const std::size_t sent = server->requestsTo("third_party/api/user/logout").size();

        tapAndSettle("退出登录");
        ASSERT_TRUE(tester.has(text("确认退出账户？"))) << tester.tree();
        EXPECT_TRUE(tester.has(text("退出")));
        tapAndSettle("确定");
        ASSERT_EQ(server->requestsTo("third_party/api/user/logout").size(), sent + 1);
        // The tap only sends the request; the profile stays logged in until the server answers or
        // fails.
        EXPECT_TRUE(profile->isLogin) << "nothing changes before the answer";

        if (c.fails) {
            server->fail("third_party/api/user/logout");
        } else {
            server->answer("third_party/api/user/logout", {{"code", c.code}, {"message", "服务器忙"}});
        }
        // Delivers the answer: the profile reset, the tab change and the start of the closing
        // slide happen here, while the slide itself still needs the clock advanced.
        env.runUntilIdle();
        EXPECT_FALSE(profile->isLogin);
        EXPECT_FALSE(profile->mobile);
        EXPECT_EQ(shown.home->selectedIndex(), 0u);
        ASSERT_FALSE(shown.drawer->log.empty());
        EXPECT_EQ(shown.drawer->log.front(), "will-disappear");
        env.advance(KMSideMenuController::kSlideDuration);
        EXPECT_FALSE(drawerOpen());
        // The server's message is never shown, even with an error code.
        EXPECT_FALSE(tester.has(text("服务器忙"))) << "no message";
    }
}

TEST_F(KMSideContactViewControllerTest, CancellingTheLogOutAlertChangesNothing) {
    tapAndSettle("退出登录");
    tapAndSettle("取消");
    // Cancelling sends no request and leaves the profile and the drawer as they were.
    EXPECT_TRUE(server->requestsTo("third_party/api/user/logout").empty());
    EXPECT_TRUE(KMUserProfileModel::sharedModel()->isLogin);
    EXPECT_TRUE(drawerOpen());
    EXPECT_FALSE(tester.has(text("确认退出账户？")));
}

}  // namespace
