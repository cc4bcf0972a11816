// The home's web tabs against the sandbox, as a person taps the rows of the service's page:
// the orders tab opens an order's detail and pays an unpaid order, the car tab opens the car
// form, the wallet opens the three order map screens, the messages tab opens a message and
// marks it read, and the order comment page rates a finished order. Each road ends on what the
// sandbox stored, read through its controls.
#include "KMKit/KMDiscountModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/BridgedWebView/KMOpenMessageUrlController.h"
#include "account/KMAddUserCarViewController.h"
#include "app/KMHomeViewController.h"
#include "ordering/KMDiscountMapViewController.h"
#include "ordering/KMOrderMapViewController.h"
#include "ordering/KMUseCashMapViewController.h"
#include "ordering/KMWashOrderViewController.h"
#include "orders/KMOrderDetailViewController.h"
#include "orders/KMOrderViewController.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMPayOrderViewController.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/sdk/MapSearch.h"
#include "tests/sandbox/ScreenRoadFixture.h"

namespace sandboxtest {
namespace {

using harness::into;
using harness::text;

class SandboxWebTabsRoadTest : public ScreenRoadFixture {
protected:
    SandboxWebTabsRoadTest() {
        base::Settings::shared().set("bridge_allow_http", "1");   // the loopback sandbox's pages are plain http
        base::UserDefaults::standard().setBool("sp_show_car_avaliable_b", true);   // the car-type notice was seen
        sdk::MapSearch::Control::setAnswerer([](const sdk::MapSearch::Request& request) -> sdk::MapSearch::Answer {
            if (const auto* geocode = std::get_if<sdk::ReverseGeocodeRequest>(&request))
                return sdk::ReverseGeocodeResponse{geocode->location, kAddress};
            return sdk::PlaceSearchResponse{};
        });
    }
    void loggedInAtHome() {
        startAtHome();
        logInThroughTheScreen();
    }
    // The page's value of the expression over `page` (window.kamuroSandboxPage).
    std::string pageValue(KMWebTabViewController& tab, const std::string& expression) {
        return onPage(*tab.webView, "(function (page) { return " + expression + "; })(window.kamuroSandboxPage)");
    }
    void tapRow(KMWebTabViewController& tab, const std::string& call) {
        tapOnPage(*tab.webView, "(function (page) { page." + call + "; })(window.kamuroSandboxPage)");
    }
};

TEST_F(SandboxWebTabsRoadTest, TheOrdersTabOpensTheNewestOrdersDetail) {
    loggedInAtHome();
    const std::string order = placeOrderThroughTheAPI(true);
    ASSERT_FALSE(order.empty());
    const auto tab = openWebTab("订单");
    ASSERT_TRUE(tab);
    EXPECT_EQ(pageValue(*tab, "page.orders && page.orders.map(o => o.id).join(',')"), order);

    tapRow(*tab, "openNewestOrder()");
    ASSERT_TRUE(shows(text("已下单"))) << "the detail shows the order's state";
    const auto detail = top<KMOrderDetailViewController>();
    ASSERT_TRUE(detail) << tester.tree();
    EXPECT_EQ(detail->orderId, order);
    EXPECT_TRUE(tester.has(text("停放位置  静安寺"))) << tester.tree();
    EXPECT_EQ(pageValue(*tab, "page.opened.length && page.opened[0].message"), "Success");

    const auto stored = control("/sandbox/orders/" + order);
    EXPECT_EQ(stored.at("status"), 30) << "placed and paid by the coupon";
    EXPECT_EQ(stored.at("order").at("id"), order.c_str());
}

TEST_F(SandboxWebTabsRoadTest, TheOrdersTabPaysAnUnpaidOrderWithTheBalance) {
    loggedInAtHome();
    const std::string order = placeOrderThroughTheAPI(false);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(control("/sandbox/orders/" + order).at("status"), 20) << "awaiting payment";
    const auto tab = openWebTab("订单");
    ASSERT_TRUE(tab);
    EXPECT_EQ(pageValue(*tab, "page.orders && String(page.orders[0].order_status)"), "20");

    tapRow(*tab, "payOrder(page.orders[0].id)");
    ASSERT_TRUE(shows(text("29.00元"))) << "the payment screen loads what is due by the order's id";
    const auto pay = top<KMOnlinePayViewController>();
    ASSERT_TRUE(pay) << tester.tree();
    EXPECT_EQ(pay->orderid, order);
    ASSERT_TRUE(tapWhenShown(text("余额支付")));
    ASSERT_TRUE(shows(text("下单成功")));
    EXPECT_TRUE(top<KMPayOrderViewController>()) << tester.tree();

    const auto stored = control("/sandbox/orders/" + order);
    EXPECT_EQ(stored.at("status"), 30) << "paid";
    EXPECT_EQ(stored.at("cash"), "71.00") << "from the balance";
    EXPECT_TRUE(stored.at("payments").as_array().empty()) << "no payment service was asked";
}

TEST_F(SandboxWebTabsRoadTest, TheCarTabAddsACarThroughTheFormAndOpensItsEditForm) {
    loggedInAtHome();
    const auto tab = openWebTab("爱车");
    ASSERT_TRUE(tab);
    EXPECT_EQ(pageValue(*tab, "page.cars && String(page.cars.length)"), "0");

    tapRow(*tab, "addCar()");
    const auto form = top<KMAddUserCarViewController>();
    ASSERT_TRUE(form) << tester.tree();
    EXPECT_LT(form->carid, 1) << "the add form";
    ASSERT_NO_FATAL_FAILURE(fillCarForm());
    ASSERT_TRUE(until([] { return !top<KMAddUserCarViewController>(); }, "the form closes once the car is saved"));

    const auto cars = control(std::string("/sandbox/users/") + kMobile).at("profile").at("cars").as_array();
    ASSERT_EQ(cars.size(), 1u) << "the sandbox keeps the car";
    EXPECT_EQ(cars.front().at("plate"), "沪D54321");
    EXPECT_EQ(cars.front().at("model"), "雅阁");
    EXPECT_EQ(cars.front().at("color"), "银色");

    // Back on the tab, the page lists the car again and opens its edit form.
    const std::string carId(cars.front().at("id").as_string());
    EXPECT_EQ(pageValue(*tab, "page.cars && page.cars.map(c => c.id + ' ' + c.plate).join(',')"), carId + " 沪D54321");
    tapRow(*tab, "editCar(page.cars[0].id)");
    ASSERT_TRUE(shows(into("沪D54321"))) << "the edit form of that car";
    const auto edit = top<KMAddUserCarViewController>();
    ASSERT_TRUE(edit) << tester.tree();
    EXPECT_EQ(std::to_string(edit->carid), carId);
}

// Each offer of the wallet opens its order map screen with what the page gave it.
TEST_F(SandboxWebTabsRoadTest, TheWalletsOffersOpenTheirOrderMapScreens) {
    loggedInAtHome();
    const auto tab = openWebTab("钱包");
    ASSERT_TRUE(tab);
    const std::string coupon = pageValue(*tab, "page.coupons && page.coupons.length === 1 && page.coupons[0].id");
    const std::string discount = pageValue(*tab, "page.discounts && page.discounts.length === 1 && page.discounts[0].id");
    ASSERT_FALSE(coupon.empty());
    ASSERT_FALSE(discount.empty());

    struct Case {
        const char* tap;
        std::function<std::string()> took;   // what the screen on top took, empty when it is not there
        std::string expected;
    };
    const Case cases[] = {
        {"useCoupon(page.coupons[0].id)",
         [] {
             const auto map = top<KMOrderMapViewController>();
             return map && map->className() == "KMOrderMapViewController" ? map->defaultCouponId.value_or("none") : "";
         },
         coupon},
        {"useDiscount(page.discounts[0])",
         [] {
             const auto map = top<KMDiscountMapViewController>();
             return map && map->discount ? map->discount->discountId.value_or("none") + " " +
                                               map->discount->value_added_type_id.value_or("none")
                                         : "";
         },
         discount + " 1"},
        {"useCash(1)",
         [] {
             const auto map = top<KMUseCashMapViewController>();
             return map ? std::to_string(map->selectedVAId) : "";
         },
         "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        tapRow(*tab, c.tap);
        ASSERT_TRUE(until([&] { return !c.took().empty(); }, "the order map screen"));
        EXPECT_EQ(c.took(), c.expected);
        ASSERT_TRUE(tester.back()) << tester.lastError();
        env.advance(1);
        ASSERT_FALSE(top<KMOrderMapViewController>()) << tester.tree();
    }
}

// The coupon's map screen leads to a wash order that the coupon pays.
TEST_F(SandboxWebTabsRoadTest, TheWalletsCouponPaysAWashOrderedFromItsMap) {
    loggedInAtHome();
    placeOrderThroughTheAPI(false);   // a car to wash; the coupon stays unused
    const auto tab = openWebTab("钱包");
    ASSERT_TRUE(tab);
    ASSERT_EQ(pageValue(*tab, "page.coupons && String(page.coupons.length)"), "1");
    tapRow(*tab, "useCoupon(page.coupons[0].id)");
    ASSERT_TRUE(tapWhenShown(text(KMOrderMapViewController::kWashButtonTitle)));
    ASSERT_TRUE(shows(text("提交订单")));
    ASSERT_TRUE(top<KMWashOrderViewController>()) << tester.tree();
    ASSERT_TRUE(tapWhenShown(text("不用了"))) << "the sandbox's marketing offer comes up over the page";
    EXPECT_TRUE(tester.has(text("共计：￥0.00"))) << "the coupon pays the wash\n" << tester.tree();
    ASSERT_TRUE(tapWhenShown(text("提交订单")));
    ASSERT_TRUE(shows(text("下单成功")));

    const auto stored = newestOrder();
    EXPECT_EQ(stored.at("status"), 30) << "placed and paid";
    EXPECT_EQ(stored.at("price"), "0.00");
    EXPECT_EQ(stored.at("order").at("location"), kAddress);
    EXPECT_EQ(control("/sandbox/orders").at("orders").as_array().size(), 2u);
}

// The discount's and the service's map screens lead to a wash order with that service (and
// that discount), which the sandbox stores with its price once a payment service paid it.
TEST_F(SandboxWebTabsRoadTest, TheWalletsDiscountAndServiceOrderAWashWithTheirService) {
    struct Case {
        const char* tap;
        const char* price;   // what the stored order cost: the wash, the best wax, less the discount
        bool alipay;         // else WeChat Pay
    };
    const Case cases[] = {
        {"useDiscount(page.discounts[0])", "109.00", true},
        {"useCash(1)", "119.00", false},
    };
    loggedInAtHome();
    placeOrderThroughTheAPI(true);   // a car to wash; the coupon is used up
    const auto tab = openWebTab("钱包");
    ASSERT_TRUE(tab);
    ASSERT_EQ(pageValue(*tab, "page.discounts && String(page.discounts.length)"), "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        tapRow(*tab, c.tap);
        ASSERT_TRUE(tapWhenShown(text(KMOrderMapViewController::kWashButtonTitle)));
        ASSERT_TRUE(shows(text("提交订单")));
        ASSERT_TRUE(tapWhenShown(text("不用了"))) << "the sandbox's marketing offer comes up over the page";
        EXPECT_TRUE(tester.has(text("精品蜡"))) << "the service comes chosen\n" << tester.tree();
        ASSERT_TRUE(tapWhenShown(text("提交订单")));
        ASSERT_TRUE(shows(text("在线支付")));
        const auto pay = top<KMOnlinePayViewController>();
        ASSERT_TRUE(pay) << tester.tree();
        ASSERT_TRUE(tester.tap(pay->selectWallet)) << tester.lastError();   // the balance is put aside
        env.advance(0.5);
        ASSERT_TRUE(tapWhenShown(text(c.alipay ? "支付宝支付" : "微信支付")));
        if (c.alipay) finishInAlipay();
        else finishInWeChat();
        ASSERT_TRUE(shows(text("下单成功")));

        const auto stored = newestOrder();
        EXPECT_EQ(stored.at("status"), 30) << "paid";
        EXPECT_EQ(stored.at("price"), c.price);
        EXPECT_EQ(stored.at("order").at("server_items_desc"), "洗车+打蜡");
        EXPECT_EQ(stored.at("cash"), "100.00") << "the balance is untouched";
        const auto& payments = stored.at("payments").as_array();
        ASSERT_EQ(payments.size(), 1u);
        EXPECT_EQ(payments.front().at("platform"), c.alipay ? 1 : 2);
        EXPECT_EQ(payments.front().at("amount"), c.price);
        EXPECT_EQ(payments.front().at("paid"), true);
        KMHomeViewController::goHomeViewController();
        env.advance(1);
    }
}

TEST_F(SandboxWebTabsRoadTest, TheMessagesTabOpensAMessageAndMarksItRead) {
    loggedInAtHome();
    auto tab = openWebTab("消息");
    ASSERT_TRUE(tab);
    EXPECT_EQ(pageValue(*tab, "page.messages && page.messages.map(m => m.message_id).join(',')"), "7,9");
    EXPECT_EQ(pageValue(*tab, "'[' + page.readIds + ']'"), "[]") << "nothing read yet";

    tapRow(*tab, "openMessage('9')");
    ASSERT_TRUE(shows(text("消息详情"))) << "the message's page, by its title";
    const auto message = top<KMOpenMessageUrlController>();
    ASSERT_TRUE(message) << tester.tree();
    EXPECT_EQ(message->url, server->origin() + "appv2/message.html#id=9");
    const auto read = base::UserDefaults::standard().dictionaryForKey("isReadDict");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->contains("9")) << "marked read";
    EXPECT_FALSE(read->contains("7"));

    // Back on the tab, its page is asked for again with the read message.
    ASSERT_TRUE(tester.back()) << tester.lastError();
    EXPECT_EQ(pageValue(*tab, "page.readIds === '9' && page.readIds"), "9") ;
    EXPECT_EQ(tab->webView->indexRequest->url.substr(tab->webView->indexRequest->url.find('#')), "#act=message&km=1&have_read=9");
}

// The native list's rating entry opens the order comment page, whose rating the sandbox keeps.
TEST_F(SandboxWebTabsRoadTest, AFinishedOrderIsRatedThroughTheCommentPage) {
    loggedInAtHome();
    const std::string order = placeOrderThroughTheAPI(true);
    ASSERT_FALSE(order.empty());
    finishOrder(order);
    open(KMOrderViewController::create());
    ASSERT_TRUE(tapWhenShown(text("评价")));
    const auto page = top<KMBridgedWebViewController>();
    ASSERT_TRUE(page && page->url) << tester.tree();
    EXPECT_EQ(page->url->substr(page->url->find('#')), "#act=order_addcomment&km=1&orderid=" + order);
    EXPECT_EQ(onPage(*page->webView, "window.kamuroSandboxPage && window.kamuroSandboxPage.device && window.kamuroSandboxPage.orderId"),
              order);

    tapOnPage(*page->webView, "window.kamuroSandboxPage.rate(5, '洗得很干净')");
    EXPECT_EQ(onPage(*page->webView, "window.kamuroSandboxPage.rated && String(window.kamuroSandboxPage.rated.data.data.code)"), "0");

    const auto stored = control("/sandbox/orders/" + order);
    EXPECT_EQ(stored.at("status"), 70);
    EXPECT_EQ(stored.at("rating"), 5);
    EXPECT_EQ(stored.at("comment"), "洗得很干净");
}

}  // namespace
}  // namespace sandboxtest
