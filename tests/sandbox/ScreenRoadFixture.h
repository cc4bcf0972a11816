#pragma once

#include <boost/json/fwd.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KMUIKit/BridgedWebView/KMWebTabViewController.h"
#include "platform/harness/Tester.h"
#include "platform/ui/NavigationController.h"
#include "tests/sandbox/SandboxFixture.h"

namespace sandboxtest {

// The application's own screens against the sandbox, as a user walks them: the device stands
// in the sandbox's first service city, the clock moves on while the sandbox's answers are
// awaited in real time, and what the sandbox stored is read through its controls.
class ScreenRoadFixture : public SandboxFixture {
protected:
    ScreenRoadFixture();

    // The phone stands in the sandbox's first service city and the user allows locating it.
    static void placeDevice();

    // Runs the application until the finder shows and no busy indicator covers the screen: the
    // clock moves on in small steps while the sandbox's answers are awaited in real time.
    bool shows(const harness::Finder& finder, double realSeconds = 10);
    // Runs the application as shows() does until `done` holds; false (and a failure naming
    // `what`) when it never does.
    bool until(const std::function<bool()>& done, const std::string& what, double realSeconds = 10);
    // Taps what shows (waiting for it first) and lets the screen settle.
    bool tapWhenShown(const std::string& name, double settle = 1);
    bool tapWhenShown(const harness::Finder& finder, double settle = 1);

    // The navigation stack at the window's root, and the screen on its top.
    static std::shared_ptr<ui::NavigationController> stack();
    template <class Screen>
    static std::shared_ptr<Screen> top() {
        const auto navigation = stack();
        return navigation ? std::dynamic_pointer_cast<Screen>(navigation->topViewController()) : nullptr;
    }

    // A user who walked the start-up road before starts on the home; what the home shows over
    // itself at first (the sandbox's banners, its notice) is closed, and the map's first
    // estimate has come.
    void startAtHome();
    // From the home's user button through the log-in screen with the code the sandbox issued.
    void logInThroughTheScreen();
    // Pushes a screen onto the home's stack, as the screens that lead to it do.
    void open(const std::shared_ptr<ui::ViewController>& screen);

    // The sandbox's controls: what a GET answers (a failure and an empty object when it does
    // not answer 200), and a POST.
    boost::json::object control(const std::string& path);
    boost::json::object postControl(const std::string& path);
    // What the sandbox stored of the newest order; an empty object (and a failure) when none.
    boost::json::object newestOrder();

    harness::Tester tester;

    // ---- Orders placed through the screens, and their detail ----
    ~ScreenRoadFixture() override;   // the map service forgets the road's answers

    // Where the map service puts every place the map stops on.
    static constexpr const char* kAddress = "上海市静安区南京西路1号";
    // A logged-in user with one car on the home's map.
    void homeWithACar();
    // From the map's pin to the wash order page with the sandbox's estimate.
    void openWashOrder();
    // The wash ordered from the map with the coupon the estimate offers: nothing is due, the
    // order-placed page opens.
    void placeWashWithTheCoupon();
    // The wash ordered with the coupon put aside: the online payment screen opens.
    void placeWashToPay();
    // On the car form: the sandbox's 本田 雅阁, plate 沪D54321 and colour 银色, then "确认添加".
    void fillCarForm();
    // On the online payment screen: pays with the balance and waits for the page with `title`.
    void payWithTheBalance(const char* title);
    // The payment services as the user meets them once the application handed the payment
    // over: the service tells the sandbox the trade was paid, then hands control back to the
    // application with its result.
    void finishInAlipay();
    void finishInWeChat();
    // The id of the newest order the sandbox stored.
    std::string newestOrderId();
    // The order's detail opened as a page opens it (by {"id": ...}), shown with its states.
    void openOrderDetail(const std::string& order);
    // The action buttons of the detail's latest state, from left to right.
    std::vector<std::string> detailButtons();
    // The detail's "退单" with the reason chosen in the cancel pop-up and confirmed.
    void cancelFromTheDetail(const std::string& reason);
    // On the complaint form: the question, the description and a photo from the album sent;
    // the form closes after its confirmation.
    void complain(const std::string& question, const std::string& description);

    // ---- Steps of the web tabs' roads ----
    // A car added and a wash placed through the request layer for the logged-in user, paid by
    // the new user's coupon or left awaiting payment; the order's id ("" and a failure when
    // the sandbox refused).
    std::string placeOrderThroughTheAPI(bool withCoupon);
    // Moves the order on through the sandbox's control until it is finished.
    void finishOrder(const std::string& orderId);
    // Selects the home's web tab of that title and waits until its page came from the sandbox
    // and has the bridge; nullptr (and a failure) otherwise. The application must run with
    // "bridge_allow_http" on.
    std::shared_ptr<KMWebTabViewController> openWebTab(const std::string& title);
    // What the script gives on the page once it gives something (neither null, undefined nor
    // false); "" and a failure when it never does.
    std::string onPage(KMBridgedWebView& page, const std::string& script);
    // Runs the script on the page once, as a person's tap on one of its rows.
    void tapOnPage(KMBridgedWebView& page, const std::string& script);
    // The road ends once the pages of the home's tabs have their API calls answered (they
    // load their lists again whenever they come back on screen), so that none is cut off
    // with the sandbox.
    void TearDown() override;

};

}  // namespace sandboxtest
