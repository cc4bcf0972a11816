/*
 * Drives the application's own screens against a local sandbox server, step by step as a user
 * would, and reads back what the sandbox stored through its HTTP controls. Every wait goes through
 * until(), which polls a condition while running background work, the main run loop and the
 * simulated clock, against a real-time deadline. The scripted steps are built from shows(),
 * tapWhenShown() and until(): start-up, log-in, ordering, payment, order detail, complaint and web
 * tabs. Each step reports problems through gtest failures and returns false, "", nullptr or an
 * empty object. The constructor clears the shared location cache and places the device before any
 * launch. The map answerer that homeWithACar() installs stays in place until the destructor clears
 * it.
 */
#include "tests/sandbox/ScreenRoadFixture.h"

#include <httplib.h>

#include <boost/json/parse.hpp>
#include <chrono>
#include <regex>

#include "KMKit/KMCouponListModel.h"
#include "KMKit/KMCouponModel.h"
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/LocationCacheManager.h"
#include "KMKit/Network/KMAddOrder.h"
#include "KMKit/Network/KMBFRequest.h"
#include "app/AppDelegate.h"
#include "app/KMHelpViewController.h"
#include "app/KMHomeViewController.h"
#include "ordering/KMWashOrderViewController.h"
#include "orders/KMCancelOrderView.h"
#include "orders/KMComplainViewController.h"
#include "orders/KMOrderDetailViewController.h"
#include "orders/KMOrderStateCell.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMPayOrderViewController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/device/ImagePicker.h"
#include "platform/device/LocationManager.h"
#include "platform/sdk/Alipay.h"
#include "platform/sdk/MapSearch.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/Pictures.h"

namespace sandboxtest {

using harness::into;
using harness::named;
using harness::text;

namespace {

// Turns a control's HTTP result into its JSON object. A null result (no connection) or a status
// other than 200 gives a failure and an empty object, and so does a body that is not a JSON
// object.
boost::json::object parsedAnswer(const httplib::Result& answer, const std::string& path) {
    if (!answer || answer->status != 200) {
        ADD_FAILURE() << "the sandbox's control " << path << " did not answer";
        return {};
    }
    // The error_code overload reports a malformed body here instead of throwing.
    boost::system::error_code failure;
    auto parsed = boost::json::parse(answer->body, failure);
    if (failure || !parsed.is_object()) {
        ADD_FAILURE() << "the sandbox's control " << path << " answered no object: " << answer->body;
        return {};
    }
    // Moves the object out of the parsed value, so the body is not copied a second time.
    return std::move(parsed.as_object());
}

}  // namespace

ScreenRoadFixture::ScreenRoadFixture() {
    // The cache is a shared instance that outlives each test, so a position left in it could stand
    // in for the one placed below.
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
    // Only indeterminate progress indicators count as busy; a determinate one does not hold back
    // shows().
    const harness::Finder busy("busy indicator", [](const ui::View& view) {
        const auto* indicator = dynamic_cast<const ui::ProgressIndicator*>(&view);
        return indicator && indicator->mode() == ui::ProgressIndicatorMode::Indeterminate;
    });
    // Both conditions must hold in the same check, so a tap never lands while a request's spinner
    // still covers the screen.
    return until([&] { return tester.has(finder) && !tester.has(busy); }, finder.description() + " on screen", realSeconds);
}

// The deadline is real time, while each pass moves the simulated clock by 0.05 s. A condition that
// already holds returns true at once, without moving the clock.
bool ScreenRoadFixture::until(const std::function<bool()>& done, const std::string& what, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // The failure carries the whole view tree, so a timeout shows what was on screen
            // instead.
            ADD_FAILURE() << "never came: " << what << "\n" << tester.tree();
            return false;
        }
        // Each pass runs background work first, then lets the main run loop deliver results for at
        // most 5 ms (less if `done` turns true), then moves the clock. Timers and animations
        // waiting on simulated time can fire only through that last step.
        env.runBackground();
        base::RunLoop::main().runUntil(done, 0.005);
        env.advance(0.05);
    }
    return true;
}

bool ScreenRoadFixture::tapWhenShown(const std::string& name, double settle) { return tapWhenShown(named(name), settle); }

// When shows() times out it has already added a failure, and this returns false without tapping.
// The settle time is spent even when the tap itself fails.
bool ScreenRoadFixture::tapWhenShown(const harness::Finder& finder, double settle) {
    if (!shows(finder)) return false;
    const bool tapped = tester.tap(finder);
    EXPECT_TRUE(tapped) << tester.lastError() << "\n" << tester.tree();
    env.advance(settle);
    return tapped;
}

// Gives nullptr when there is no key window or its root is not a navigation controller.
std::shared_ptr<ui::NavigationController> ScreenRoadFixture::stack() {
    const auto window = ui::Window::keyWindow();
    return window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
}

// Both guide flags are stored before launch. The banner and its confirmation are then closed in
// that order, each with its own settle time. ASSERT_* returns from this void step at the first
// failure, so callers must not rely on the later steps having run.
void ScreenRoadFixture::startAtHome() {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool("sp_guide_need_skip_b2", true);
    defaults.setBool(KMHelpViewController::kShownKey, true);
    tester.launch(AppDelegate::create());
    ASSERT_TRUE(shows(named("IconCloseBanner"))) << "the sandbox's banners";
    ASSERT_TRUE(tapWhenShown("IconCloseBanner", 1.5));
    ASSERT_TRUE(tapWhenShown("确认", 1));
    ASSERT_TRUE(KMHomeViewController::getHomeViewController()) << tester.tree();
    // The map's first estimate is answered for a user the sandbox does not know yet: a log-in
    // waits for it, so that it cannot log the user out once answered.
    ASSERT_TRUE(shows(text("我要洗车")));
}

// Logs in by typing the mobile number and asking for a code. Once the code field appears, the code
// that the sandbox server last issued is typed.
void ScreenRoadFixture::logInThroughTheScreen() {
    ASSERT_TRUE(tapWhenShown("IconMe"));
    ASSERT_TRUE(shows(into("请输入手机号")));
    ASSERT_TRUE(tester.type(kMobile, into("请输入手机号"))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("获取验证码"))) << tester.lastError();
    ASSERT_TRUE(shows(into("请输入验证码"))) << "the code's request is answered";
    ASSERT_TRUE(server->lastCode()) << tester.tree();
    ASSERT_TRUE(tester.type(*server->lastCode(), into("请输入验证码"))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("登录"))) << tester.lastError();
    // This waits on the main run loop alone for up to 10 s, with no background work and no clock
    // steps, unlike until(). The assertion after it checks the outcome.
    base::RunLoop::main().runUntil([] { return KMUserProfileModel::sharedModel()->isLogin; }, 10);
    ASSERT_TRUE(KMUserProfileModel::sharedModel()->isLogin) << tester.tree();
    env.advance(1);
}

// The navigation stack must exist. The animated push is followed by one simulated second so the
// screen is in place before the next step looks for it.
void ScreenRoadFixture::open(const std::shared_ptr<ui::ViewController>& screen) {
    ASSERT_TRUE(stack());
    stack()->pushViewController(screen, true);
    env.advance(1);
}

// A new client per call, on the loopback address and the port the sandbox server reports.
boost::json::object ScreenRoadFixture::control(const std::string& path) {
    httplib::Client sandbox("127.0.0.1", server->port());
    return parsedAnswer(sandbox.Get(path), path);
}

boost::json::object ScreenRoadFixture::postControl(const std::string& path) {
    httplib::Client sandbox("127.0.0.1", server->port());
    return parsedAnswer(sandbox.Post(path), path);
}

// The first element of the stored "orders" array is taken as the newest. An absent, non-array or
// empty list, or a first element that is not an object, gives a failure and an empty object.
boost::json::object ScreenRoadFixture::newestOrder() {
    const auto stored = control("/sandbox/orders");
    const auto* orders = stored.if_contains("orders");
    if (!orders || !orders->is_array() || orders->as_array().empty() || !orders->as_array().front().is_object()) {
        ADD_FAILURE() << "the sandbox stored no order";
        return {};
    }
    return orders->as_array().front().as_object();
}

// ---- Orders placed through the screens, and their detail ----

ScreenRoadFixture::~ScreenRoadFixture() { sdk::MapSearch::Control::setAnswerer({}); }

// The answerer is installed before launch, so the map's first lookups already use it. Reverse
// geocoding echoes the requested location with kAddress, and every other map request gets an empty
// place search.
void ScreenRoadFixture::homeWithACar() {
    sdk::MapSearch::Control::setAnswerer([](const sdk::MapSearch::Request& request) -> sdk::MapSearch::Answer {
        if (const auto* geocode = std::get_if<sdk::ReverseGeocodeRequest>(&request))
            return sdk::ReverseGeocodeResponse{geocode->location, kAddress};
        return sdk::PlaceSearchResponse{};
    });
    base::UserDefaults::standard().setBool("sp_show_car_avaliable_b", true);   // the car-type notice was seen
    startAtHome();
    // The map's first estimate, asked before the log-in, is answered for a user it does not
    // know: the log-in waits for it, so that it cannot log the user out once answered.
    ASSERT_TRUE(shows(text("我要洗车")));
    logInThroughTheScreen();
    // The outcome is shared so that the request's callback can fill it, and answered() waits on
    // it. Error code 0 is taken as success.
    auto car = std::make_shared<endpointtest::Outcome>();
    KMBFRequest::addUserCarRequestWithResult(endpointtest::into<KMUserProfileModel>(car), -1, 201, "银色", "沪D54321",
                                             std::nullopt, 0, std::nullopt, 0, std::nullopt);
    ASSERT_TRUE(answered(car));
    ASSERT_EQ(car->error.errorCode, 0) << car->error.errorMessage;
}

// After the wash order page shows its submit button, the marketing offer laid over it is declined
// with "不用了".
void ScreenRoadFixture::openWashOrder() {
    ASSERT_TRUE(tapWhenShown(text("我要洗车")));
    ASSERT_TRUE(shows(text("提交订单")));
    ASSERT_TRUE(top<KMWashOrderViewController>()) << tester.tree();
    ASSERT_TRUE(tapWhenShown(text("不用了"))) << "the sandbox's marketing offer comes up over the page";
}

// The coupon checks are EXPECTs, so the order is still placed and the remaining screens are still
// checked when the coupon line or the 0.00 total is absent.
void ScreenRoadFixture::placeWashWithTheCoupon() {
    openWashOrder();
    EXPECT_TRUE(tester.has(text("洗车券"))) << "the new user's coupon pays the wash\n" << tester.tree();
    EXPECT_TRUE(tester.has(text("共计：￥0.00"))) << tester.tree();
    ASSERT_TRUE(tapWhenShown(text("提交订单")));
    ASSERT_TRUE(shows(text("下单成功"))) << "the order-placed page, no payment";
    EXPECT_TRUE(top<KMPayOrderViewController>()) << tester.tree();
}

// Taps the coupon row and chooses "暂不使用". The total must then read 29.00 before submitting, and
// the online payment screen must end up on top.
void ScreenRoadFixture::placeWashToPay() {
    openWashOrder();
    ASSERT_TRUE(tapWhenShown(text("洗车券")));
    ASSERT_TRUE(tapWhenShown(text("暂不使用")));
    ASSERT_TRUE(shows(text("共计：￥29.00")));
    ASSERT_TRUE(tapWhenShown(text("提交订单")));
    ASSERT_TRUE(shows(text("在线支付")));
    ASSERT_TRUE(top<KMOnlinePayViewController>()) << tester.tree();
}

// The final tap is a plain tap rather than tapWhenShown(), because the form is already on screen
// once the fields are typed.
void ScreenRoadFixture::fillCarForm() {
    ASSERT_TRUE(tapWhenShown("选择车型"));
    ASSERT_TRUE(tapWhenShown("本田")) << "the sandbox's brands";
    ASSERT_TRUE(tapWhenShown("雅阁"));
    ASSERT_TRUE(tester.type("沪D54321", into("请输入车牌号码"))) << tester.lastError();
    ASSERT_TRUE(tester.type("银色", into("请输入车身颜色"))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("确认添加"))) << tester.lastError() << tester.tree();
}

void ScreenRoadFixture::payWithTheBalance(const char* title) {
    ASSERT_TRUE(top<KMOnlinePayViewController>()) << tester.tree();
    ASSERT_TRUE(tapWhenShown(text("余额支付")));
    ASSERT_TRUE(shows(text(title)));
}

// Only one payment handed to the Alipay SDK is allowed. Its orderString must hold an out_trade_no
// of 32 lowercase hex digits, captured as group 1.
void ScreenRoadFixture::finishInAlipay() {
    const auto& payments = sdk::Alipay::shared().payments();
    ASSERT_TRUE(until([&] { return !payments.empty(); }, "the payment handed to Alipay"));
    ASSERT_EQ(payments.size(), 1u);
    std::smatch trade;
    ASSERT_TRUE(std::regex_search(payments.back().orderString, trade, std::regex("out_trade_no=\"([0-9a-f]{32})\"")))
        << payments.back().orderString;
    // The sandbox marks the trade paid before the application receives the return URL, so whatever
    // the application asks after returning finds the order already paid.
    EXPECT_EQ(postControl("/sandbox/pay/" + trade[1].str()).at("code"), 0);
    ui::Application::shared().receiveURL(sdk::Alipay::returnURL(AppDelegate::kAlipayScheme, "9000"), "com.alipay.iphoneclient");
}

// Same order of steps as finishInAlipay(), keyed by the request's prepayId instead of a trade
// number parsed from a string.
void ScreenRoadFixture::finishInWeChat() {
    const auto& requests = sdk::WeChat::shared().payRequests();
    ASSERT_TRUE(until([&] { return !requests.empty(); }, "the payment handed to WeChat"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(postControl("/sandbox/pay/" + requests.back().prepayId).at("code"), 0);
    ui::Application::shared().receiveURL(sdk::WeChat::returnURL("wxsandbox", "pay", 0), "com.tencent.xin");
}

// Gives "" without a failure of its own when the stored order has no "order" object or its "id" is
// not a string. newestOrder() reports only an empty list.
std::string ScreenRoadFixture::newestOrderId() {
    const auto stored = newestOrder();
    const auto* order = stored.if_contains("order");
    const auto* id = order && order->is_object() ? order->as_object().if_contains("id") : nullptr;
    return id && id->is_string() ? std::string(id->as_string()) : std::string();
}

// The detail is opened with {"id": order}. It waits first for orderDetail to be set, then for a
// state cell to show.
void ScreenRoadFixture::openOrderDetail(const std::string& order) {
    auto detail = KMOrderDetailViewController::create();
    detail->setInitData({{"id", order}});
    open(detail);
    ASSERT_TRUE(until([&] { return detail->orderDetail != nullptr; }, "the order's detail"));
    ASSERT_TRUE(shows(harness::ofType<KMOrderStateCell>("a state of the order")));
}

// Titles come cell by cell, in the order findAll() returns the cells, and within each cell in
// buttonArray order.
std::vector<std::string> ScreenRoadFixture::detailButtons() {
    std::vector<std::string> titles;
    for (const auto& view : tester.findAll(harness::ofType<KMOrderStateCell>("a state of the order")))
        for (const auto& button : std::static_pointer_cast<KMOrderStateCell>(view)->buttonArray)
            titles.push_back(button->currentTitle());
    return titles;
}

// Opens the cancel pop-up with "退单", picks the reason by its text, then confirms with "确定".
void ScreenRoadFixture::cancelFromTheDetail(const std::string& reason) {
    ASSERT_TRUE(tapWhenShown(text("退单")));
    ASSERT_TRUE(shows(harness::ofType<KMCancelOrderView>("the cancel pop-up")));
    ASSERT_TRUE(tapWhenShown(text(reason)));
    ASSERT_TRUE(tapWhenShown(text("确定")));
}

// The complaint form must already be on top. The text is typed into the first TextView found, and
// the first picture button opens the album through "相册".
void ScreenRoadFixture::complain(const std::string& question, const std::string& description) {
    const auto form = top<KMComplainViewController>();
    ASSERT_TRUE(form) << tester.tree();
    ASSERT_TRUE(tapWhenShown(text(question)));
    ASSERT_TRUE(tester.type(description, harness::ofType<ui::TextView>("description"))) << tester.lastError();
    ASSERT_TRUE(tester.tap(form->photoRemarkView->picButton1)) << tester.lastError();
    ASSERT_TRUE(tapWhenShown(text("相册"), 0.5));
    const auto picker = device::ImagePicker::shown();
    ASSERT_TRUE(picker) << tester.tree();
    // The picker stub returns a 64 by 64 test picture, and one simulated second lets the form take
    // it.
    picker->pick(testsupport::blockPicture(64, 64, 8));
    env.advance(1);
    // The finder matches the form's scroll view by address only. The form is then dragged up 200
    // points before the submit button is tapped.
    const harness::Finder formScroll("the form", [scroll = form->bgScrollView.get()](const ui::View& view) { return &view == scroll; });
    ASSERT_TRUE(tester.drag(formScroll, ui::Point{0, -200})) << tester.lastError();
    env.advance(1);
    ASSERT_TRUE(tester.tap(form->submitBtn)) << tester.lastError();
    ASSERT_TRUE(shows(text("提交成功")));
    ASSERT_TRUE(tapWhenShown(text("确定")));
    EXPECT_FALSE(top<KMComplainViewController>()) << "the form closes";
}

// ---- Steps of the web tabs' roads ----

std::string ScreenRoadFixture::placeOrderThroughTheAPI(bool withCoupon) {
    using endpointtest::into;
    // A car is added first, and the profile's car list must not be empty afterwards, because the
    // order uses the first car's id.
    auto car = std::make_shared<endpointtest::Outcome>();
    KMBFRequest::addUserCarRequestWithResult(into<KMUserProfileModel>(car), -1, 201, "银色", "沪D54321", std::nullopt, 0,
                                             std::nullopt, 0, std::nullopt);
    if (!answered(car) || car->error.errorCode != 0 || KMUserProfileModel::sharedModel()->userCarArray.empty()) {
        ADD_FAILURE() << "the car was not added: " << car->error.errorMessage;
        return {};
    }
    KMAddOrder info;
    info.order_lat = kCityLat;
    info.order_lon = kCityLon;
    info.carId = KMUserProfileModel::sharedModel()->userCarArray.front()->carId;
    info.address = "静安寺";
    // With withCoupon, the coupon list is fetched and the first coupon's id is used; an empty list
    // gives a failure and "".
    if (withCoupon) {
        auto coupons = std::make_shared<endpointtest::Outcome>();
        KMBFRequest::couponListRequestWithResult(into<KMCouponListModel>(coupons), std::nullopt);
        const auto list = answered(coupons) ? std::dynamic_pointer_cast<KMCouponListModel>(coupons->model) : nullptr;
        if (!list || list->coupons.empty()) {
            ADD_FAILURE() << "the new user has no coupon: " << coupons->error.errorMessage;
            return {};
        }
        info.couponId = list->coupons.front()->couponId;
    }
    // The order counts as placed only when the answer is a KMOrderAddModel carrying an order with
    // an orderId.
    auto placed = std::make_shared<endpointtest::Outcome>();
    KMBFRequest::addOrderRequestWithResult(into<KMOrderAddModel>(placed), info);
    const auto order = answered(placed) ? std::dynamic_pointer_cast<KMOrderAddModel>(placed->model) : nullptr;
    if (!order || !order->order || !order->order->orderId) {
        ADD_FAILURE() << "the order was not placed: " << placed->error.errorMessage;
        return {};
    }
    return *order->order->orderId;
}

// Before each advance, the status is read back and compared with 70. That makes at most 6
// advances: an order three advances short posts three times and stops at the fourth check. The
// EXPECT after the loop fails if six were not enough.
void ScreenRoadFixture::finishOrder(const std::string& orderId) {
    for (int step = 0; step < 6 && control("/sandbox/orders/" + orderId).at("status") != 70; ++step)
        EXPECT_EQ(postControl("/sandbox/orders/" + orderId + "/advance").at("code"), 0);
    EXPECT_EQ(control("/sandbox/orders/" + orderId).at("status"), 70);
}

// After the tab is tapped, this waits until the home's selected controller is a web tab with a web
// view. The page must then expose its sandbox object with a device property, or nullptr is
// returned.
std::shared_ptr<KMWebTabViewController> ScreenRoadFixture::openWebTab(const std::string& title) {
    const auto home = KMHomeViewController::getHomeViewController();
    if (!home || !tapWhenShown(text(title))) {
        ADD_FAILURE() << "no home tab " << title;
        return nullptr;
    }
    std::shared_ptr<KMWebTabViewController> tab;
    const bool selected = until([&] {
        tab = std::dynamic_pointer_cast<KMWebTabViewController>(home->selectedViewController());
        return tab && tab->webView;
    }, "the web page of the tab " + title);
    if (!selected) return nullptr;
    if (onPage(*tab->webView, "window.kamuroSandboxPage && window.kamuroSandboxPage.device && 'ready'") != "ready") return nullptr;
    return tab;
}

std::string ScreenRoadFixture::onPage(KMBridgedWebView& page, const std::string& script) {
    // Shared with the evaluation, which may answer after this step has given up.
    struct Asking {
        std::optional<std::string> result;
        bool pending = false;
    };
    const auto asking = std::make_shared<Asking>();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // One evaluation at a time, the application going on in between: a stream of evaluations
    // would keep the run loop from the page's own work.
    while (std::chrono::steady_clock::now() < deadline) {
        asking->pending = true;
        page.evaluateJavaScript(script, [asking](const std::optional<std::string>& value) {
            asking->pending = false;
            // An empty string, "null", "undefined" and "false" count as no answer. A script such
            // as `x && 'ready'` is therefore asked again until it yields a truthy value.
            if (value && !value->empty() && *value != "null" && *value != "undefined" && *value != "false")
                asking->result = value;
        });
        // Each evaluation gets up to one real second to answer. If it never does, pending stays
        // set and the next pass sends a new one.
        base::RunLoop::main().runUntil([&] { return !asking->pending; }, 1.0);
        if (asking->result) return *asking->result;
        env.runBackground();
        // The predicate never holds, so this runs the main loop for exactly 10 ms of the page's
        // own work before the clock moves.
        base::RunLoop::main().runUntil([] { return false; }, 0.01);
        env.advance(0.05);
    }
    ADD_FAILURE() << "never came: the page's " << script << "\n" << tester.tree();
    return {};
}

void ScreenRoadFixture::tapOnPage(KMBridgedWebView& page, const std::string& script) {
    // No callback and no waiting for the script's result; only 0.1 simulated seconds pass.
    page.evaluateJavaScript(script, {});
    env.advance(0.1);
}

// Does nothing when there is no home. Otherwise, for each home tab that is a web tab with a loaded
// URL, it waits until the page has no sandbox object or reports busy === 0.
void ScreenRoadFixture::TearDown() {
    const auto home = KMHomeViewController::getHomeViewController();
    if (!home) return;
    for (const auto& page : home->viewControllers()) {
        const auto tab = std::dynamic_pointer_cast<KMWebTabViewController>(page);
        if (tab && tab->webView && !tab->webView->currentURL().empty())
            onPage(*tab->webView, "!window.kamuroSandboxPage || window.kamuroSandboxPage.busy === 0 ? 'quiet' : null");
    }
}

}  // namespace sandboxtest
