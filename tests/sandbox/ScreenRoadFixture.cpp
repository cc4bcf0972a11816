#include "tests/sandbox/ScreenRoadFixture.h"

#include <httplib.h>

#include <boost/json/parse.hpp>
#include <chrono>

#include "KMKit/KMUserProfileModel.h"
#include "KMKit/LocationCacheManager.h"
#include "app/AppDelegate.h"
#include "app/KMHelpViewController.h"
#include "app/KMHomeViewController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/device/LocationManager.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/Window.h"

namespace sandboxtest {

using harness::into;
using harness::named;
using harness::text;

namespace {

boost::json::object parsedAnswer(const httplib::Result& answer, const std::string& path) {
    if (!answer || answer->status != 200) {
        ADD_FAILURE() << "the sandbox's control " << path << " did not answer";
        return {};
    }
    boost::system::error_code failure;
    auto parsed = boost::json::parse(answer->body, failure);
    if (failure || !parsed.is_object()) {
        ADD_FAILURE() << "the sandbox's control " << path << " answered no object: " << answer->body;
        return {};
    }
    return std::move(parsed.as_object());
}

}  // namespace

ScreenRoadFixture::ScreenRoadFixture() {
    LocationCacheManager::shareInstance()->lastLocation.reset();   // the road finds its own fix
    placeDevice();
}

void ScreenRoadFixture::placeDevice() {
    device::Location here;
    here.coordinate = {kCityLat, kCityLon};
    here.horizontalAccuracy = 30;
    device::LocationManager::setPosition(here);
    device::LocationManager::setAuthorizationStatus(device::AuthorizationStatus::AuthorizedWhenInUse);
}

bool ScreenRoadFixture::shows(const harness::Finder& finder, double realSeconds) {
    const harness::Finder busy("busy indicator", [](const ui::View& view) {
        const auto* indicator = dynamic_cast<const ui::ProgressIndicator*>(&view);
        return indicator && indicator->mode() == ui::ProgressIndicatorMode::Indeterminate;
    });
    return until([&] { return tester.has(finder) && !tester.has(busy); }, finder.description() + " on screen", realSeconds);
}

bool ScreenRoadFixture::until(const std::function<bool()>& done, const std::string& what, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "never came: " << what << "\n" << tester.tree();
            return false;
        }
        env.runBackground();
        base::RunLoop::main().runUntil(done, 0.005);
        env.advance(0.05);
    }
    return true;
}

bool ScreenRoadFixture::tapWhenShown(const std::string& name, double settle) { return tapWhenShown(named(name), settle); }

bool ScreenRoadFixture::tapWhenShown(const harness::Finder& finder, double settle) {
    if (!shows(finder)) return false;
    const bool tapped = tester.tap(finder);
    EXPECT_TRUE(tapped) << tester.lastError() << "\n" << tester.tree();
    env.advance(settle);
    return tapped;
}

std::shared_ptr<ui::NavigationController> ScreenRoadFixture::stack() {
    const auto window = ui::Window::keyWindow();
    return window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
}

void ScreenRoadFixture::startAtHome() {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool("sp_guide_need_skip_b2", true);
    defaults.setBool(KMHelpViewController::kShownKey, true);
    tester.launch(AppDelegate::create());
    ASSERT_TRUE(shows(named("IconCloseBanner"))) << "the sandbox's banners";
    ASSERT_TRUE(tapWhenShown("IconCloseBanner", 1.5));
    ASSERT_TRUE(tapWhenShown("确认", 1));
    ASSERT_TRUE(KMHomeViewController::getHomeViewController()) << tester.tree();
}

void ScreenRoadFixture::logInThroughTheScreen() {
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

void ScreenRoadFixture::open(const std::shared_ptr<ui::ViewController>& screen) {
    ASSERT_TRUE(stack());
    stack()->pushViewController(screen, true);
    env.advance(1);
}

boost::json::object ScreenRoadFixture::control(const std::string& path) {
    httplib::Client sandbox("127.0.0.1", server->port());
    return parsedAnswer(sandbox.Get(path), path);
}

boost::json::object ScreenRoadFixture::postControl(const std::string& path) {
    httplib::Client sandbox("127.0.0.1", server->port());
    return parsedAnswer(sandbox.Post(path), path);
}

boost::json::object ScreenRoadFixture::newestOrder() {
    const auto stored = control("/sandbox/orders");
    const auto* orders = stored.if_contains("orders");
    if (!orders || !orders->is_array() || orders->as_array().empty() || !orders->as_array().front().is_object()) {
        ADD_FAILURE() << "the sandbox stored no order";
        return {};
    }
    return orders->as_array().front().as_object();
}

}  // namespace sandboxtest
