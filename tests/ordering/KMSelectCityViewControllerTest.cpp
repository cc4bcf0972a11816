/*
 * Tests a city selection start screen built on the StartupTest fixture, which provides a fake
 * server, a location manager and a time-driven task environment. show() puts a new screen into a
 * new key window and drains tasks. If a location fix is already held, the screen leaves at once.
 * Otherwise it waits for a fix or a permission outcome, requests user/city/list, and leaves once
 * the server names a city or the user confirms one.
 */
#include "ordering/KMSelectCityViewController.h"

#include <gtest/gtest.h>

#include "app/KMHelpViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/device/LocationManager.h"
#include "platform/harness/Finder.h"
#include "platform/ui/Window.h"
#include "tests/app/StartupFixture.h"

namespace {

using device::AuthorizationStatus;
using device::LocationManager;
using harness::text;

// A list answer with code 0, the message shown when confirming, and two cities, each with an id, a
// name and a centre. It has no mycity entry, so the user must choose.
const boost::json::value kCities = {
    {"code", 0},
    {"city_msg", "确认选择该城市吗？"},
    {"city_list", boost::json::array{{{"id", 110}, {"name", "北京"}, {"center_lat", 39.9}, {"center_lon", 116.4}},
                                     {{"id", 310}, {"name", "上海"}, {"center_lat", 31.2}, {"center_lon", 121.5}}}},
};

class KMSelectCityViewControllerTest : public apptest::StartupTest {
protected:
    // Marks the help as already shown, so leaving the screen goes home instead of presenting
    // KMHelpViewController; the last test removes this key.
    KMSelectCityViewControllerTest() { base::UserDefaults::standard().setBool(KMHelpViewController::kShownKey, true); }

    std::shared_ptr<KMSelectCityViewController> show() {
        window = ui::make<ui::Window>();
        window->makeKeyAndVisible();
        auto screen = KMSelectCityViewController::create();
        window->setRootViewController(screen);
        env.runUntilIdle();
        return screen;
    }
    // Counts every request to the list path so tests can check it is sent exactly once.
    std::size_t listRequests() const { return server->requestsTo("user/city/list").size(); }
    bool listing(const KMSelectCityViewController& screen) const {
        // True when the city table is visible and the location indicator is hidden.
        return !screen.cityTableView->hidden && screen.locationIndicatorView->hidden;
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(KMSelectCityViewControllerTest, AFixAlreadyHeldLeavesAtOnceWithoutAList) {
    giveFix();
    show();
    EXPECT_TRUE(atHome()) << tree();
    // With a fix already held, the screen never asks the server for the list.
    EXPECT_EQ(listRequests(), 0u);
}

TEST_F(KMSelectCityViewControllerTest, TheWaitForAFixEndsByTheFixOrByThePermission) {
    struct Case {
        const char* name;
        AuthorizationStatus status;
        double decideAt;       // the user answers the prompt after this many seconds (0: decided before)
        double fixAt;          // a fix arrives after this many seconds (0: none)
        double listAt;         // without a fix: when the list is requested
        const char* toast;
    };
    const Case cases[] = {
        {"a fix after 2 s", AuthorizationStatus::AuthorizedWhenInUse, 0, 2, 2, nullptr},
        {"allowed, no fix within 5 s", AuthorizationStatus::AuthorizedWhenInUse, 0, 0, 5, "定位失败，请手动选择当前城市！"},
        {"denied", AuthorizationStatus::Denied, 0, 0, 5, "您未开启GPS服务，请手动选择当前城市！"},
        {"restricted", AuthorizationStatus::Restricted, 0, 0, 5, "定位失败，请手动选择当前城市！"},
        {"prompt unanswered for 20 s, then denied", AuthorizationStatus::NotDetermined, 22, 0, 25,
         "您未开启GPS服务，请手动选择当前城市！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture, and the help key is set again after restart, as
        // in the constructor.
        restart();
        base::UserDefaults::standard().setBool(KMHelpViewController::kShownKey, true);
        LocationManager::setAuthorizationStatus(c.status);
        auto screen = show();
        EXPECT_TRUE(screen->launchImageView->hidden);
        EXPECT_TRUE(tester.has(text("正在获取定位信息..."))) << tree();
        EXPECT_TRUE(screen->cityTableView->hidden);
        double now = 0;
        // Moves time to 0.01 s before a moment, so checks see the state just before it. For listAt
        // 5 it advances 4.99 s, checks that nothing was sent, and then the extra 0.02 s crosses 5
        // s.
        const auto moveTo = [&](double at) {
            env.advance(at - now - 0.01);
            now = at - 0.01;
        };
        if (c.decideAt > 0) {
            // In the last case the prompt stays unanswered until 21.99 s with no request and no
            // toast. After the denial, the list is sent between 24.99 s and 25.01 s.
            moveTo(c.decideAt);
            EXPECT_EQ(listRequests(), 0u) << "still waiting while undecided";
            EXPECT_FALSE(tester.has(text("定位失败，请手动选择当前城市！")));
            LocationManager::answerAuthorizationRequest(false);
        }
        if (c.fixAt > 0) {
            moveTo(c.fixAt);
            EXPECT_EQ(listRequests(), 0u);
            device::Location fix;
            fix.coordinate = {39.915, 116.404};
            fix.horizontalAccuracy = 30;
            LocationManager::deliverLocations({fix});
            env.runUntilIdle();
        } else {
            moveTo(c.listAt);
            EXPECT_EQ(listRequests(), 0u) << "not before " << c.listAt << " s";
            env.advance(0.02);
        }
        EXPECT_EQ(listRequests(), 1u);
        EXPECT_TRUE(tester.has(text("正在获取城市信息..."))) << tree();
        if (c.toast) {
            EXPECT_TRUE(tester.has(text(c.toast))) << tree();
        }
        // Ten more seconds must not bring a second list request from a later permission check or
        // fix.
        env.advance(10);
        EXPECT_EQ(listRequests(), 1u) << "no second list from a later check or fix";
    }
}

TEST_F(KMSelectCityViewControllerTest, ACityTheServerNamesLeavesWithoutAskingAndStoresNoPosition) {
    LocationManager::setAuthorizationStatus(AuthorizationStatus::Denied);
    auto screen = show();
    env.advance(5);
    auto answer = kCities.as_object();
    answer["mycity"] = {{"id", 310}, {"name", "上海"}, {"center_lat", 31.2}, {"center_lon", 121.5}};
    ASSERT_TRUE(server->answer("user/city/list", answer));
    env.runUntilIdle();
    EXPECT_TRUE(atHome()) << tree();
    EXPECT_EQ(base::UserDefaults::standard().integerForKey("last_city_id"), 310);
    // The key name is kept as spelled. Leaving on a city named by the server stores the id but
    // writes no position.
    EXPECT_FALSE(base::UserDefaults::standard().hasKey("last_loation_lat"));
}

TEST_F(KMSelectCityViewControllerTest, AConfirmedCityBecomesTheLastPositionAndCancelKeepsTheScreen) {
    LocationManager::setAuthorizationStatus(AuthorizationStatus::Denied);
    auto screen = show();
    env.advance(5);
    ASSERT_TRUE(server->answer("user/city/list", kCities));
    env.advance(2);
    ASSERT_TRUE(listing(*screen)) << tree();
    EXPECT_FALSE(screen->confirmButton->isEnabled()) << "no city to confirm before a row is selected";
    // Called directly with no row selected, confirmAction must show no question.
    screen->confirmAction();
    EXPECT_FALSE(tester.has(text("确认选择该城市吗？"))) << "nothing asked without a selected row";

    ASSERT_TRUE(tester.tap(text("上海"))) << tester.lastError();
    env.advance(1);
    EXPECT_TRUE(tester.has(text("确认选择该城市吗？"))) << tree();
    // Cancelling the question keeps this screen as root and stores nothing.
    ASSERT_TRUE(tester.tap(text("取消")));
    env.advance(1);
    EXPECT_EQ(rootAs<KMSelectCityViewController>(), screen);
    EXPECT_FALSE(base::UserDefaults::standard().hasKey("last_loation_lat"));

    ASSERT_TRUE(tester.tap(text("上海")));
    env.advance(1);
    ASSERT_TRUE(tester.tap(text("确定"))) << tester.lastError() << tree();
    env.advance(1);
    EXPECT_TRUE(atHome()) << tree();
    auto& defaults = base::UserDefaults::standard();
    // Confirming stores the chosen city's centre, id and name from the list entry, here the second
    // city, 310.
    EXPECT_EQ(defaults.doubleForKey("last_loation_lat"), 31.2);
    EXPECT_EQ(defaults.doubleForKey("last_loation_lon"), 121.5);
    EXPECT_EQ(defaults.integerForKey("last_city_id"), 310);
    EXPECT_EQ(defaults.stringForKey("last_city_name"), "上海");
}

TEST_F(KMSelectCityViewControllerTest, AFailedListShowsTheMessageAndTheRefreshLoadsItAgain) {
    LocationManager::setAuthorizationStatus(AuthorizationStatus::Denied);
    auto screen = show();
    env.advance(5);
    ASSERT_TRUE(server->fail("user/city/list"));
    env.advance(0.5);
    EXPECT_TRUE(tester.has(text("网络错误"))) << tree();
    // After a failed list the screen still counts as listing, so the refresh control can be
    // tapped, and the tap sends a second request.
    EXPECT_TRUE(listing(*screen));
    ASSERT_TRUE(tester.tap(text("刷新"))) << tester.lastError();
    EXPECT_EQ(listRequests(), 2u);
    ASSERT_TRUE(server->answer("user/city/list", kCities));
    env.advance(1);
    EXPECT_TRUE(tester.has(text("北京"))) << tree();
}

TEST_F(KMSelectCityViewControllerTest, WithoutTheHelpShownTheHelpFollows) {
    base::UserDefaults::standard().removeObject(KMHelpViewController::kShownKey);
    giveFix();
    auto screen = show();
    // With the help key removed, a held fix leads to the help screen being presented over this
    // one.
    EXPECT_TRUE(std::dynamic_pointer_cast<KMHelpViewController>(screen->presentedViewController())) << tree();
}

}  // namespace
