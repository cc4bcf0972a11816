// The application's own screens against the sandbox, as a user walks them: the start-up road to
// the home, log-in with the code the sandbox issued, the profile kept across a restart, a car
// added and listed.
#include <algorithm>
#include <chrono>

#include "KMKit/KMUserProfileModel.h"
#include "KMKit/LocationCacheManager.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMUIKit/KMSubTitleControl.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMCarSelectViewController.h"
#include "account/KMLoginViewController.h"
#include "account/KMUserInformationViewController.h"
#include "app/AppDelegate.h"
#include "app/KMHelpViewController.h"
#include "app/KMHomeViewController.h"
#include "platform/base/BackgroundQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/device/LocationManager.h"
#include "platform/harness/Tester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/sandbox/SandboxFixture.h"

namespace sandboxtest {
namespace {

using harness::into;
using harness::named;
using harness::text;

class SandboxScreenRoadTest : public SandboxFixture {
protected:
    SandboxScreenRoadTest() {
        LocationCacheManager::shareInstance()->lastLocation.reset();   // the road finds its own fix
        placeDevice();
    }

    // The phone stands in the sandbox's first service city and the user allows locating it.
    static void placeDevice() {
        device::Location here;
        here.coordinate = {kCityLat, kCityLon};
        here.horizontalAccuracy = 30;
        device::LocationManager::setPosition(here);
        device::LocationManager::setAuthorizationStatus(device::AuthorizationStatus::AuthorizedWhenInUse);
    }

    // Runs the application until the finder shows and no busy indicator covers the screen: the
    // clock moves on in small steps while the sandbox's answers are awaited in real time.
    bool shows(const harness::Finder& finder, double realSeconds = 10) {
        const harness::Finder busy("busy indicator", [](const ui::View& view) {
            const auto* indicator = dynamic_cast<const ui::ProgressIndicator*>(&view);
            return indicator && indicator->mode() == ui::ProgressIndicatorMode::Indeterminate;
        });
        const auto ready = [&] { return tester.has(finder) && !tester.has(busy); };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!ready()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "no " << finder.description() << " came on screen\n" << tester.tree();
                return false;
            }
            env.runBackground();
            base::RunLoop::main().runUntil(ready, 0.005);
            env.advance(0.05);
        }
        return true;
    }
    // Taps what shows (waiting for it first) and lets the screen settle.
    bool tapWhenShown(const std::string& name, double settle = 1) {
        if (!shows(named(name))) return false;
        const bool tapped = tester.tap(named(name));
        EXPECT_TRUE(tapped) << tester.lastError() << "\n" << tester.tree();
        env.advance(settle);
        return tapped;
    }

    // The navigation stack at the window's root, and the screen on its top.
    static std::shared_ptr<ui::NavigationController> stack() {
        const auto window = ui::Window::keyWindow();
        return window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
    }

    // A user who walked the start-up road before starts on the home; what the home shows over
    // itself at first (the sandbox's banners, its notice) is closed.
    void startAtHome() {
        auto& defaults = base::UserDefaults::standard();
        defaults.setBool("sp_guide_need_skip_b2", true);
        defaults.setBool(KMHelpViewController::kShownKey, true);
        tester.launch(AppDelegate::create());
        ASSERT_TRUE(shows(named("IconCloseBanner"))) << "the sandbox's banners";
        ASSERT_TRUE(tapWhenShown("IconCloseBanner", 1.5));
        ASSERT_TRUE(tapWhenShown("确认", 1));
        ASSERT_TRUE(KMHomeViewController::getHomeViewController()) << tester.tree();
    }

    // From the home's user button through the log-in screen with the code the sandbox issued.
    void logInThroughTheScreen() {
        ASSERT_TRUE(tapWhenShown("IconMe"));
        ASSERT_TRUE(shows(into("请输入手机号")));
        ASSERT_TRUE(tester.type(kMobile, into("请输入手机号"))) << tester.lastError();
        ASSERT_TRUE(tester.tap(text("获取验证码"))) << tester.lastError();
        ASSERT_TRUE(shows(into("请输入验证码"))) << "the code's request is answered";
        ASSERT_TRUE(server->lastCode()) << tester.tree();
        ASSERT_TRUE(tester.type(*server->lastCode(), into("请输入验证码"))) << tester.lastError();
        ASSERT_TRUE(tester.tap(text("登录"))) << tester.lastError();
        base::RunLoop::main().runUntil([] { return KMUserProfileModel::sharedModel()->isLogin; }, 10);
        ASSERT_TRUE(KMUserProfileModel::sharedModel()->isLogin) << tester.tree();
        env.advance(1);
    }

    // Pushes a screen onto the home's stack, as the screens that lead to it do.
    void open(const std::shared_ptr<ui::ViewController>& screen) {
        ASSERT_TRUE(stack());
        stack()->pushViewController(screen, true);
        env.advance(1);
    }

    harness::Tester tester;
};

TEST_F(SandboxScreenRoadTest, AFirstStartWalksGuideAgreementCityAndHelpToTheHome) {
    tester.launch(AppDelegate::create());
    ASSERT_TRUE(shows(named("GuidImage1")));
    for (int page = 1; page <= 3; ++page) {
        ASSERT_TRUE(tester.fling(harness::ofType<ui::ScrollView>("guide pages"), {-200, 0}, {-900, 0})) << tester.lastError();
        env.advance(1);
    }
    ASSERT_TRUE(tapWhenShown("GuidButtonImage", 0.5));
    ASSERT_TRUE(tapWhenShown("阅读并同意该协议"));

    // The city choice finds the device's position and lists the sandbox's cities.
    ASSERT_TRUE(shows(text("上海")));
    EXPECT_TRUE(tester.has(text("北京"))) << tester.tree();
    ASSERT_TRUE(tapWhenShown("IconHelpIKnow"));
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("last_city_name"), "上海");

    ASSERT_TRUE(shows(text("服务")));
    const auto home = KMHomeViewController::getHomeViewController();
    ASSERT_TRUE(home) << tester.tree();
    for (const char* tab : {"订单", "钱包", "爱车", "消息"}) EXPECT_TRUE(tester.has(text(tab))) << tab;
    ASSERT_TRUE(shows(named("IconCloseBanner"))) << "the sandbox's banners come up over the home";
}

TEST_F(SandboxScreenRoadTest, ALogInWithTheIssuedCodeKeepsTheSavedProfileAcrossARestart) {
    startAtHome();
    logInThroughTheScreen();
    EXPECT_EQ(KMUserProfileModel::sharedModel()->mobile, "138****8000");

    open(KMUserInformationViewController::create());
    ASSERT_TRUE(tester.type("王五", into("请您输入"))) << tester.lastError();
    // The choices open from their "请选择" rows: form of address (tag 1), then age (tag 2).
    ASSERT_TRUE(tester.tap(harness::tagged(1))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("先生"))) << tester.tree();
    env.advance(1);
    ASSERT_TRUE(tester.tap(harness::tagged(2))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("80后"))) << tester.tree();
    env.advance(1);
    ASSERT_TRUE(tester.tap(text("保存"))) << tester.lastError();
    ASSERT_TRUE(shows(text("保存成功")));

    // The process ends and starts again on the same home: the session cookie is still there.
    env.restart();
    base::Settings::shared().set(KMAPISettings::kBaseURLSetting, server->apiBase());
    placeDevice();
    KMUserProfileModel::sharedModel()->name.reset();
    tester.launch(AppDelegate::create());
    ASSERT_TRUE(tapWhenShown("确认")) << "the city's notice; the banners were seen before";
    base::RunLoop::main().runUntil([] { return KMUserProfileModel::sharedModel()->name.has_value(); }, 10);
    open(KMUserInformationViewController::create());
    ASSERT_TRUE(shows(into("王五")));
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
    ASSERT_TRUE(tapWhenShown("选择车型"));
    ASSERT_TRUE(tapWhenShown("本田")) << "the sandbox's brands";
    ASSERT_TRUE(tapWhenShown("雅阁"));
    ASSERT_TRUE(tester.type("沪D54321", into("请输入车牌号码"))) << tester.lastError();
    ASSERT_TRUE(tester.type("银色", into("请输入车身颜色"))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("确认添加"))) << tester.lastError() << tester.tree();

    ASSERT_TRUE(shows(text("车牌号码：沪D54321\n车型：雅阁\n颜色：银色"))) << "the chooser lists the new car";
    EXPECT_TRUE(std::dynamic_pointer_cast<KMCarSelectViewController>(stack()->topViewController())) << tester.tree();
}

TEST_F(SandboxScreenRoadTest, TheHomeTabsShowTheSandboxsPagesWithTheirTitlesInTheBar) {
    base::Settings::shared().set("bridge_allow_http", "1");   // the loopback sandbox's pages are plain http
    startAtHome();
    logInThroughTheScreen();
    const auto home = KMHomeViewController::getHomeViewController();
    ASSERT_TRUE(home);
    // The page's document title, as the home's bar shows it.
    const auto barTitle = [&home](const std::string& title) {
        return harness::Finder("bar title \"" + title + "\"", [title, bar = home->titleScrollView](const ui::View& view) {
            const auto texts = harness::shownTexts(view);
            return view.isDescendantOf(bar.get()) && std::find(texts.begin(), texts.end(), title) != texts.end();
        });
    };
    struct Case { const char* tab; const char* title; };
    const Case cases[] = {{"订单", "订单列表"}, {"钱包", "钱包"}, {"爱车", "爱车"}, {"消息", "消息"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(tapWhenShown(c.tab));
        EXPECT_TRUE(shows(barTitle(c.title))) << "the page came from the sandbox over the bridge";
    }
}

}  // namespace
}  // namespace sandboxtest
