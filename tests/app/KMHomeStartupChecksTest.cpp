/*
 * Drives the home screen through its start-up chain of checks on first appearance and checks which
 * step runs and when: the version offer, the unrated-order comment page (only when logged in), the
 * banner pop-up and the city notice. The apptest::StartupTest fixture restarts the app, reaches
 * the home with a chosen start-up answer, and lets a fake server answer when the test says. User
 * defaults carry what each step remembers across restarts. A step that waits for the user keeps
 * the banner request from going out, so the count of banner requests shows how far the chain has
 * gone. The last test covers the orders badge fed by remote notifications.
 */
#include "app/KMHomeViewController.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "KMKit/KMUserProfileModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMBannerScrollView.h"
#include "KMUIKit/KMNotificationView.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/harness/Finder.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/StartupFixture.h"

namespace {

using harness::text;

// Builds a successful app_message answer with one banner per uid, in the given order; uid 9 gets
// message id "m9" and its own page and image addresses. An empty list gives an empty banner array.
boost::json::value banners(std::initializer_list<int> uids) {
    boost::json::array list;
    for (const int uid : uids) {
        list.push_back({{"uid", uid},
                        {"message_id", fmt::format("m{}", uid)},
                        {"url", fmt::format("https://m.k.cn/b{}", uid)},
                        {"img_big", fmt::format("https://img.k.cn/{}.jpg", uid)}});
    }
    return {{"code", 0}, {"banner", list}};
}

// The constructor sets the installed version to 1.2.0, the value every offered version in these
// tests is compared with.
class KMHomeStartupChecksTest : public apptest::StartupTest {
protected:
    KMHomeStartupChecksTest() { base::Bundle::main().shortVersion = "1.2.0"; }

    // Null if the root is not a navigation controller.
    std::shared_ptr<ui::NavigationController> stack() const { return std::dynamic_pointer_cast<ui::NavigationController>(root()); }
    std::shared_ptr<KMBannerScrollView> popup() const { return tester.find<KMBannerScrollView>(harness::ofType<KMBannerScrollView>("banners")); }
    bool noticeShown() const { return tester.has(harness::ofType<KMNotificationView>("city notice")); }
    // Requests sent to the banner route since the last restart. Tests read 0 as "the chain has
    // stopped before the banners" and 1 as "it reached them".
    std::size_t bannerRequests() const { return server->requestsTo("app/app_message").size(); }
    // A second appearance of the home: a page pushed over it and popped.
    void appearAgain() {
        // Both moves are unanimated, and the idle runs let the home's disappear and appear
        // callbacks finish before the next move.
        stack()->pushViewController(ui::make<ui::ViewController>(), false);
        env.runUntilIdle();
        stack()->popViewController(false);
        env.runUntilIdle();
    }
};

// The cases run in order and depend on one another. The stored "ios_app_ver" keeps the last
// version announced, so the second case sees 1.3.0 already stored and gets no prompt. The
// installed 1.2.0 and the older 1.1.9 leave the stored 1.4.0 as it was.
TEST_F(KMHomeStartupChecksTest, EachOfferedVersionIsAnnouncedOnce) {
    struct Case { const char* name; const char* offered; bool prompt; std::optional<std::string> stored; };
    const Case cases[] = {
        {"a newer version", "1.3.0", true, "1.3.0"},
        {"the same offer after a restart", "1.3.0", false, "1.3.0"},
        {"a newer offer again", "1.4.0", true, "1.4.0"},
        {"the installed version", "1.2.0", false, "1.4.0"},
        {"an older version", "1.1.9", false, "1.4.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // restart() keeps user defaults, which is what carries the stored version from case to
        // case, but it resets the request log that bannerRequests() reads.
        restart();
        // Set again after each restart, so every offer is compared with 1.2.0.
        base::Bundle::main().shortVersion = "1.2.0";
        // The first two arguments are the badge count and the launch options. The third holds the
        // start-up answer's fields, here the offered version, its notes and its download address.
        reachHome(0, {}, {{"ios_app_ver", c.offered}, {"ios_app_des", "修复了一些问题"}, {"ios_app_url", "https://dl.k.cn/"}});
        EXPECT_EQ(tester.has(text("版本更新")), c.prompt) << tree();
        EXPECT_EQ(base::UserDefaults::standard().stringForKey("ios_app_ver"), c.stored);
        if (c.prompt) {
            EXPECT_TRUE(tester.has(text("修复了一些问题")));
            EXPECT_EQ(bannerRequests(), 0u) << "the chain waits for the answer";
        } else {
            EXPECT_EQ(bannerRequests(), 1u) << "logged out, the unrated-order check passes to the banners";
        }
    }
}

// "更新" opens the download address and holds the chain until the home appears again. "取消" goes
// straight on to the banners.
TEST_F(KMHomeStartupChecksTest, UpdateWaitsForTheNextAppearanceAndCancelGoesOn) {
    for (const char* button : {"更新", "取消"}) {
        SCOPED_TRACE(button);
        restart();
        base::Bundle::main().shortVersion = "1.2.0";
        // Without this, the second round would find 1.3.0 stored by the first and show no prompt,
        // so the button tap would fail.
        base::UserDefaults::standard().removeObject("ios_app_ver");
        reachHome(0, {}, {{"ios_app_ver", "1.3.0"}, {"ios_app_url", "https://dl.k.cn/"}});
        ASSERT_TRUE(tester.tap(text(button))) << tester.lastError();
        // Gives the alert time to close and the next step time to start.
        env.advance(1);
        const bool update = std::string(button) == "更新";
        EXPECT_EQ(ui::Application::shared().openedURLs, update ? std::vector<std::string>{"https://dl.k.cn/"} : std::vector<std::string>{});
        EXPECT_EQ(bannerRequests(), update ? 0u : 1u);
        if (update) {
            appearAgain();
            EXPECT_EQ(bannerRequests(), 1u) << "the next appearance goes on";
        }
    }
}

// Opened orders are kept in "isWithoutRating" as a dictionary keyed by the order id as text. An
// answer of 88 as a number adds "88": 88. In the second run the same order comes back as the text
// "88", and it is still found, so no page opens.
TEST_F(KMHomeStartupChecksTest, AnUnratedOrderOpensItsCommentPageOnce) {
    KMUserProfileModel::sharedModel()->isLogin = true;
    base::UserDefaults::standard().setObject("isWithoutRating", boost::json::object{{"12", 12}});
    auto home = reachHome();
    // The unrated-order request only goes out once the home has appeared, so the answer has to
    // follow reachHome().
    ASSERT_TRUE(server->answer("third_party/api/order/without_rating", {{"code", 0}, {"orderid", 88}}));
    env.advance(1);
    EXPECT_NE(stack()->topViewController(), home) << "the comment page is pushed";
    EXPECT_EQ(base::UserDefaults::standard().dictionaryForKey("isWithoutRating"),
              (boost::json::object{{"12", 12}, {"88", 88}}));
    EXPECT_EQ(bannerRequests(), 0u);
    // Coming back to the home lets the chain pick up again at the banners.
    stack()->popViewController(false);
    env.runUntilIdle();
    EXPECT_EQ(bannerRequests(), 1u) << "the chain goes on when the user comes back";

    restart();
    KMUserProfileModel::sharedModel()->isLogin = true;
    home = reachHome();
    // In this run the stored "88" is matched, and the check passes straight on, which is why the
    // banner request is already there.
    ASSERT_TRUE(server->answer("third_party/api/order/without_rating", {{"code", 0}, {"orderid", "88"}}));
    env.advance(1);
    EXPECT_EQ(stack()->topViewController(), home) << "already opened once";
    EXPECT_EQ(bannerRequests(), 1u);
}

// "banner_display" keeps the highest banner uid shown so far. With 6 stored, the answer 5, 9, 7
// pops up only 9 and 7, in answer order, and stores 9. The unread count on tab 4 is 2: m9 and m7.
// m5 is already read and is not above 6 either.
TEST_F(KMHomeStartupChecksTest, NewBannersPopUpUnreadOnesCountAndTheCityNoticeFollowsTheClose) {
    base::UserDefaults::standard().setInteger("banner_display", 6);
    base::UserDefaults::standard().setObject("isReadDict", boost::json::object{{"m5", ""}});
    base::UserDefaults::standard().setInteger("last_city_id", 110);
    // The city notice is keyed by the city id as text, and "last_city_id" 110 picks it.
    auto home = reachHome(0, {}, {{"citymsg", {{"110", "本市今日暂停服务"}}}});
    ASSERT_TRUE(server->answer("app/app_message", banners({5, 9, 7})));
    env.advance(1);
    ASSERT_TRUE(popup()) << tree();
    EXPECT_EQ(popup()->bannerURLArray, (std::vector<std::string>{"https://m.k.cn/b9", "https://m.k.cn/b7"}));
    EXPECT_EQ(base::UserDefaults::standard().integerForKey("banner_display"), 9);
    EXPECT_EQ(badge(*home, 4), "2");
    // The notice waits until the pop-up closes.
    EXPECT_FALSE(noticeShown());

    // Tapping the pager opens the shown banner's page over the home, which is why it is popped
    // before the close icon is tapped.
    ASSERT_TRUE(tester.tap(popup()->pager())) << tester.lastError();
    env.advance(1);
    EXPECT_EQ(badge(*home, 4), "1") << "the tapped banner's message is read";
    stack()->popViewController(false);
    env.runUntilIdle();
    ASSERT_TRUE(tester.tap(popup()->closeIcon())) << tester.lastError();
    env.advance(1);
    EXPECT_TRUE(noticeShown()) << tree();
    // Reading the last unread message empties the badge instead of showing "0".
    home->readMessageId("m7");
    EXPECT_EQ(badge(*home, 4), "");
}

// With "banner_display" at 6, all three uids are new and shown. Only m9 counts as unread; a
// missing or empty message id does not.
TEST_F(KMHomeStartupChecksTest, BannersWithoutAMessageIdAreNeitherCountedNorStoredAsRead) {
    base::UserDefaults::standard().setInteger("banner_display", 6);
    auto home = reachHome();
    const boost::json::array list{
        {{"uid", 8}, {"url", "https://m.k.cn/b8"}, {"img_big", "https://img.k.cn/8.jpg"}},
        {{"uid", 7}, {"message_id", ""}, {"url", "https://m.k.cn/b7"}, {"img_big", "https://img.k.cn/7.jpg"}},
        {{"uid", 9}, {"message_id", "m9"}, {"url", "https://m.k.cn/b9"}, {"img_big", "https://img.k.cn/9.jpg"}},
    };
    ASSERT_TRUE(server->answer("app/app_message", {{"code", 0}, {"banner", list}}));
    env.advance(1);
    ASSERT_TRUE(popup()) << tree();
    EXPECT_EQ(badge(*home, 4), "1") << "only the banner with a message id is unread";

    ASSERT_TRUE(tester.tap(popup()->pager())) << tester.lastError();   // the first banner: no message id
    env.advance(1);
    const auto page = std::dynamic_pointer_cast<KMBridgedWebViewController>(stack()->topViewController());
    ASSERT_TRUE(page) << tree();
    EXPECT_EQ(page->url, "https://m.k.cn/b8");
    EXPECT_EQ(badge(*home, 4), "1");
    // After the tap on the banner without an id, no read dictionary exists at all, not even an
    // empty one.
    EXPECT_EQ(base::UserDefaults::standard().dictionaryForKey("isReadDict"), std::nullopt) << "nothing stored as read";
}

// An answer with code 500 stops the chain for this run. The next appearance neither asks for
// banners again nor goes on to the city notice.
TEST_F(KMHomeStartupChecksTest, AFailedBannerRequestEndsTheChainForTheRun) {
    base::UserDefaults::standard().setInteger("last_city_id", 110);
    reachHome(0, {}, {{"citymsg", {{"110", "本市今日暂停服务"}}}});
    ASSERT_TRUE(server->answer("app/app_message", {{"code", 500}, {"message", "服务器错误"}}));
    env.advance(1);
    appearAgain();
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(bannerRequests(), 1u);
}

// Each case restarts and sets its own hidden notice. Key kHiddenNoticeKey holds the text the user
// chose to hide, and only that exact text is suppressed.
TEST_F(KMHomeStartupChecksTest, TheCityNoticeShowsOncePerRunAndNeverForEmptyOrHiddenText) {
    struct Case { const char* name; const char* notice; const char* hidden; bool shown; };
    const Case cases[] = {
        {"a notice", "本市今日暂停服务", nullptr, true},
        {"an empty notice", "", nullptr, false},
        {"the notice the user hid", "本市今日暂停服务", "本市今日暂停服务", false},
        {"another notice than the hidden one", "明日恢复服务", "本市今日暂停服务", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        auto& defaults = base::UserDefaults::standard();
        defaults.setInteger("last_city_id", 110);
        if (c.hidden) {
            defaults.setString(KMNotificationView::kHiddenNoticeKey, c.hidden);
        } else {
            defaults.removeObject(KMNotificationView::kHiddenNoticeKey);
        }
        auto home = reachHome(0, {}, {{"citymsg", {{"110", c.notice}}}});
        // An empty banner list lets the chain pass to the notice without a pop-up.
        ASSERT_TRUE(server->answer("app/app_message", banners({})));
        env.advance(1);
        EXPECT_EQ(noticeShown(), c.shown) << tree();
        if (!c.shown) continue;
        ASSERT_TRUE(tester.tap(text("确认")));
        env.advance(1);
        // goHomeViewController() returns to the existing home.
        KMHomeViewController::goHomeViewController();
        // Clearing the flag and asking again shows the once-per-run rule does not rest on
        // isNotifiLoaded alone.
        home->isNotifiLoaded = false;
        home->checkAutoLoad();
        env.advance(1);
        EXPECT_FALSE(noticeShown()) << "once per run";
    }
}

// The app is launched from a remote notification with a stored badge count of 3. Tab 1 stays empty
// until the next order push, which raises the count to 3 + 1 = 4 and shows it.
TEST_F(KMHomeStartupChecksTest, TheOrdersBadgeShowsTheCountAtTheNextOrderPush) {
    boost::json::object options{{AppDelegate::kLaunchRemoteNotificationKey, boost::json::object{{"aps", {{"alert", "完成"}}}}}};
    auto home = reachHome(3, options);
    EXPECT_EQ(base::UserDefaults::standard().integerForKey("badgeNumber"), 3);
    EXPECT_EQ(badge(*home, 1), "") << "the home does not read the count when it loads";
    ui::Application::shared().deliverRemoteNotification(boost::json::object{{"aps", {{"alert", "完成"}}}});
    EXPECT_EQ(badge(*home, 1), "4");
}

}  // namespace
