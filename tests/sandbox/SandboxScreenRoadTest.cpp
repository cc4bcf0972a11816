// The application's own screens against the sandbox, as a user walks them: the start-up road to
// the home, log-in with the code the sandbox issued, the profile kept across a restart, a car
// added and listed.
#include <algorithm>

#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMCarSelectViewController.h"
#include "account/KMUserInformationViewController.h"
#include "app/AppDelegate.h"
#include "app/KMHomeViewController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/ScrollView.h"
#include "tests/sandbox/ScreenRoadFixture.h"

namespace sandboxtest {
namespace {

using harness::into;
using harness::named;
using harness::text;

using SandboxScreenRoadTest = ScreenRoadFixture;

// A first start goes through three guide pages, the guide button, the agreement, the city choice
// with its help notice, and then the home with its tabs and banner.
TEST_F(SandboxScreenRoadTest, AFirstStartWalksGuideAgreementCityAndHelpToTheHome) {
    tester.launch(AppDelegate::create());
    ASSERT_TRUE(shows(named("GuidImage1")));
    for (int page = 1; page <= 3; ++page) {
        ASSERT_TRUE(tester.fling(harness::ofType<ui::ScrollView>("guide pages"), {-200, 0}, {-900, 0})) << tester.lastError();
        // A one-second advance after each fling lets the page change settle before the next fling.
        env.advance(1);
    }
    ASSERT_TRUE(tapWhenShown("GuidButtonImage", 0.5));
    ASSERT_TRUE(tapWhenShown("阅读并同意该协议"));

    // The city choice finds the device's position and lists the sandbox's cities.
    ASSERT_TRUE(shows(text("上海")));
    EXPECT_TRUE(tester.has(text("北京"))) << tester.tree();
    ASSERT_TRUE(tapWhenShown("IconHelpIKnow"));
    // The chosen city is kept in user defaults under `last_city_name`.
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("last_city_name"), "上海");

    ASSERT_TRUE(shows(text("服务")));
    const auto home = KMHomeViewController::getHomeViewController();
    ASSERT_TRUE(home) << tester.tree();
    // Each tab label must be on the home, and the tab is printed when it is missing.
    for (const char* tab : {"订单", "钱包", "爱车", "消息"}) EXPECT_TRUE(tester.has(text(tab))) << tab;
    ASSERT_TRUE(shows(named("IconCloseBanner"))) << "the sandbox's banners come up over the home";
}

// The test logs in through the screen, fills and saves the profile form, and checks the sandbox's
// stored user. After a restart it reopens the form and expects the same values.
TEST_F(SandboxScreenRoadTest, ALogInWithTheIssuedCodeKeepsTheSavedProfileAcrossARestart) {
    startAtHome();
    logInThroughTheScreen();
    EXPECT_EQ(KMUserProfileModel::sharedModel()->mobile, "138****8000");

    open(KMUserInformationViewController::create());
    ASSERT_TRUE(tester.type("王五", into("请您输入"))) << tester.lastError();
    // The choices open from their "请选择" rows: form of address (tag 1), then age (tag 2).
    ASSERT_TRUE(tester.tap(harness::tagged(1))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("先生"))) << tester.tree();
    // The advance lets the first choice close before the age row is tapped.
    env.advance(1);
    ASSERT_TRUE(tester.tap(harness::tagged(2))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("80后"))) << tester.tree();
    env.advance(1);
    ASSERT_TRUE(tester.tap(text("保存"))) << tester.lastError();
    ASSERT_TRUE(shows(text("保存成功")));
    // The sandbox's control for this user shows its session count and the stored profile.
    const auto stored = control(std::string("/sandbox/users/") + kMobile);
    EXPECT_EQ(stored.at("sessions"), 1) << "the log-in opened one session";
    EXPECT_EQ(stored.at("profile").at("name"), "王五");
    EXPECT_EQ(stored.at("profile").at("age_group"), "80后");

    // The process ends and starts again on the same home: the session cookie is still there.
    env.restart();
    // The base URL is set again after the restart, so the relaunched app reaches the same sandbox.
    base::Settings::shared().set(KMAPISettings::kBaseURLSetting, server->apiBase());
    placeDevice();
    // Clearing the name lets the wait below end only once a profile answer has refilled it after
    // the relaunch.
    KMUserProfileModel::sharedModel()->name.reset();
    tester.launch(AppDelegate::create());
    ASSERT_TRUE(tapWhenShown("确认")) << "the city's notice; the banners were seen before";
    // The wait lasts at most 10 seconds; the form opened next reads the refilled shared profile.
    base::RunLoop::main().runUntil([] { return KMUserProfileModel::sharedModel()->name.has_value(); }, 10);
    open(KMUserInformationViewController::create());
    ASSERT_TRUE(shows(into("王五")));
    // The rows show a label, a colon, two spaces and the value.
    EXPECT_TRUE(tester.has(text("称谓:  先生"))) << tester.tree();
    EXPECT_TRUE(tester.has(text("年龄:  80后"))) << tester.tree();
    EXPECT_TRUE(tester.has(text("手机:  138****8000"))) << tester.tree();
}

TEST_F(SandboxScreenRoadTest, ACarAddedThroughTheFormIsListed) {
    base::UserDefaults::standard().setBool("sp_show_car_avaliable_b", true);   // the car-type notice was seen
    startAtHome();
    logInThroughTheScreen();

    open(KMCarSelectViewController::create());
    ASSERT_TRUE(tapWhenShown("添加车辆"));
    ASSERT_NO_FATAL_FAILURE(fillCarForm());

    // The chooser's row joins plate, model and colour with newlines.
    ASSERT_TRUE(shows(text("车牌号码：沪D54321\n车型：雅阁\n颜色：银色"))) << "the chooser lists the new car";
    // After the form closes, the car chooser must be the top screen again.
    EXPECT_TRUE(std::dynamic_pointer_cast<KMCarSelectViewController>(stack()->topViewController())) << tester.tree();
    const auto cars = control(std::string("/sandbox/users/") + kMobile).at("profile").at("cars").as_array();
    ASSERT_EQ(cars.size(), 1u) << "the sandbox keeps the car";
    EXPECT_EQ(cars.front().at("plate"), "沪D54321");
    EXPECT_EQ(cars.front().at("model"), "雅阁");
    EXPECT_EQ(cars.front().at("color"), "银色");
}

TEST_F(SandboxScreenRoadTest, TheHomeTabsShowTheSandboxsPagesWithTheirTitlesInTheBar) {
    base::Settings::shared().set("bridge_allow_http", "1");   // the loopback sandbox's pages are plain http
    startAtHome();
    logInThroughTheScreen();
    const auto home = KMHomeViewController::getHomeViewController();
    ASSERT_TRUE(home);
    // The page's document title, as the home's bar shows it.
    const auto barTitle = [&home](const std::string& title) {
        // The finder matches a view inside the home's `titleScrollView` that shows exactly the
        // given title. The bar pointer is captured by value, so the finder holds it for as long as
        // the finder is used.
        return harness::Finder("bar title \"" + title + "\"", [title, bar = home->titleScrollView](const ui::View& view) {
            const auto texts = harness::shownTexts(view);
            return view.isDescendantOf(bar.get()) && std::find(texts.begin(), texts.end(), title) != texts.end();
        });
    };
    struct Case { const char* tab; const char* title; };
    // Each case pairs a tab label with the page title expected in the bar; only the orders tab has
    // a different title.
    const Case cases[] = {{"订单", "订单列表"}, {"钱包", "钱包"}, {"爱车", "爱车"}, {"消息", "消息"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(tapWhenShown(c.tab));
        EXPECT_TRUE(shows(barTitle(c.title))) << "the page came from the sandbox over the bridge";
    }
}

}  // namespace
}  // namespace sandboxtest
