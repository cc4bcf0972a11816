// The sandbox's web pages in the application's bridged web view: served over plain http from
// the loopback host (allowed by the setting), they get the page bridge and talk through it.
// The tabs' page loads its lists with the "http" action and opens native screens with
// "open_native"; here a recording action stands in for the latter, so that what the page sends
// is seen as sent (the screens it opens are walked in the web tabs' roads).
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "KMKit/KMAppInitModel.h"
#include "KMUIKit/BridgedWebView/KMBridgeActionList.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"
#include "KMUIKit/BridgedWebView/KMDeviceInfo.h"
#include "KMUIKit/BridgedWebView/KMHttpBridgeAction.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/ui/Make.h"
#include "tests/sandbox/ScreenRoadFixture.h"

namespace sandboxtest {
namespace {

// Stands in for "open_native": keeps each command's data and answers as the application does.
class RecordedOpenNative : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "open_native"; }
    static std::vector<boost::json::value>& commands() {
        static std::vector<boost::json::value> kept;
        return kept;
    }

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override {
        commands().push_back(data.value_or(boost::json::value()));
        finishWithResult(std::nullopt, 0, "Success");
    }
};

class SandboxPagesTest : public ScreenRoadFixture {
protected:
    SandboxPagesTest() {
        base::Settings::shared().set("bridge_allow_http", "1");
        KMAppInitModel::sharedModel()->h5_base_url = server->origin() + "appv2/";
        KMBridgeActionList::install({KMBridgeActionClass::of<KMHttpBridgeAction>(), KMBridgeActionClass::of<KMDeviceInfo>(),
                                     KMBridgeActionClass::of<RecordedOpenNative>()});
        RecordedOpenNative::commands().clear();
    }

    // The script's result once the page can give one (the page loads over real HTTP).
    std::string evaluateWhenReady(KMBridgedWebView& webView, const std::string& script) {
        std::optional<std::string> result;
        base::RunLoop::main().runUntil([&] {
            const auto value = evaluate(webView, script);
            if (value && *value != "null" && *value != "undefined" && !value->empty()) result = value;
            return result.has_value();
        }, 10.0);
        return result.value_or("(nothing)");
    }
    // The script's result, evaluated once.
    std::optional<std::string> evaluate(KMBridgedWebView& webView, const std::string& script) {
        std::optional<std::string> value;
        bool done = false;
        webView.evaluateJavaScript(script, [&](const std::optional<std::string>& answer) {
            value = answer;
            done = true;
        });
        base::RunLoop::main().runUntil([&] { return done; }, 1.0);
        return value;
    }

    // A web view loading the address; the test ends once its page's API calls are answered,
    // so that none is cut off with the sandbox.
    std::shared_ptr<KMBridgedWebView> loadPage(const std::string& address) {
        auto webView = ui::make<KMBridgedWebView>(ui::Rect(0, 0, 320, 480));
        webView->loadRequest({address});
        pages_.push_back(webView);
        return webView;
    }
    void TearDown() override {
        for (const auto& webView : pages_)
            evaluateWhenReady(*webView, "!window.kamuroSandboxPage || window.kamuroSandboxPage.busy === 0 ? 'quiet' : null");
        ScreenRoadFixture::TearDown();
    }

    // The tabs' page for the part after "#", once the bridge has reached it.
    std::shared_ptr<KMBridgedWebView> tabPage(const std::string& hash) {
        auto webView = loadPage(server->origin() + "appv2/" + hash);
        EXPECT_NE(evaluateWhenReady(*webView, "JSON.stringify(window.kamuroSandboxPage.device)"), "(nothing)");
        return webView;
    }

    // What the page sent the application after the script ran, once the page had its answer.
    boost::json::value commandAfter(KMBridgedWebView& webView, const std::string& script) {
        const std::size_t before = RecordedOpenNative::commands().size();
        const std::string opened = evaluate(webView, "String(window.kamuroSandboxPage.opened.length)").value_or("?");
        evaluate(webView, script);
        const bool sent = base::RunLoop::main().runUntil([&] { return RecordedOpenNative::commands().size() > before; }, 10.0);
        if (!sent) return nullptr;
        const std::string answered = evaluateWhenReady(
            webView, "window.kamuroSandboxPage.opened.length > " + opened +
                         " ? JSON.stringify(window.kamuroSandboxPage.opened[" + opened + "]) : null");
        EXPECT_EQ(answered, R"({"code":0,"message":"Success"})") << "the page keeps the answer";
        return RecordedOpenNative::commands().back();
    }

private:
    std::vector<std::shared_ptr<KMBridgedWebView>> pages_;
};

TEST_F(SandboxPagesTest, TheTabPagesLoadTheirStateFromTheAddressAndTalkThroughTheBridge) {
    ASSERT_TRUE(server);
    struct Case { const char* address; const char* act; const char* title; };
    const Case cases[] = {
        {"#act=order_list&km=1", "order_list", "订单列表"},
        {"#act=property_index&km=1", "property_index", "钱包"},
        {"#act=new_car_list&km=1", "new_car_list", "爱车"},
        {"#act=message&km=1&have_read=7,9", "message", "消息"},
        {"#act=order_addcomment&km=1&orderid=3", "order_addcomment", "评价订单"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.act);
        auto webView = loadPage(server->origin() + "appv2/" + c.address);
        // The page asked the application for the device's information and got it.
        EXPECT_EQ(evaluateWhenReady(*webView, "window.kamuroSandboxPage.device && window.kamuroSandboxPage.device.data.os"), "ios");
        EXPECT_EQ(evaluateWhenReady(*webView, "window.kamuroSandboxPage.act"), c.act);
        EXPECT_EQ(evaluateWhenReady(*webView, "document.title"), c.title);
        webView->setForgroundModel(true);
        EXPECT_EQ(evaluateWhenReady(*webView, "window.kamuroSandboxPage.events.join(',') || null"), "resume");
    }
}

TEST_F(SandboxPagesTest, TheHelpAgreementAndMessagePagesGetTheBridge) {
    ASSERT_TRUE(server);
    struct Case { std::string address; const char* title; };
    const Case cases[] = {
        {server->apiBase() + "page/faq", "常见问题"},
        {server->apiBase() + "page/cms?id=25", "服务协议"},
        {server->origin() + "appv2/message.html#id=7", "消息详情"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto webView = loadPage(c.address);
        EXPECT_EQ(evaluateWhenReady(*webView, "typeof window.KamuroWebBridge === 'object' ? document.title : null"), c.title);
    }
}

// Each tab's list as the API gives it to the logged-in user, and what a tap on a row sends.
TEST_F(SandboxPagesTest, EachTabListsTheUsersDataAndItsRowsOpenTheirNativeScreens) {
    ASSERT_TRUE(server);
    logIn();
    const std::string older = placeOrderThroughTheAPI(true);
    const std::string newest = placeOrderThroughTheAPI(false);
    ASSERT_FALSE(newest.empty());
    ASSERT_NE(older, newest);

    struct Case {
        const char* hash;
        const char* list;      // what the page loaded, as a script gives it
        std::string listed;
        const char* tap;       // a person's tap on a row
        std::string command;   // the "open_native" data the page sends
    };
    const std::string messagePage = server->origin() + "appv2/message.html#id=9";
    const Case cases[] = {
        {"#act=order_list&km=1", "page.orders && page.orders.map(o => o.id + ':' + o.order_status).join(',')",
         newest + ":20," + older + ":30", "page.openNewestOrder()",
         R"({"name":"order_detail","data":{"id":")" + newest + R"("}})"},
        {"#act=order_list&km=1", "page.orders && page.orders.length", "2", "page.openOrder(5)",
         R"({"name":"order_detail","data":{"id":5}})"},
        {"#act=order_list&km=1", "page.orders && page.orders.length", "2", "page.payOrder('5')",
         R"({"name":"order_pay","data":{"id":"5","type":"order"}})"},
        {"#act=order_list&km=1", "page.orders && page.orders.length", "2", "page.payAddedServices(5)",
         R"({"name":"order_pay","data":{"id":5,"type":"add"}})"},
        {"#act=new_car_list&km=1", "page.cars && page.cars.map(c => c.plate).join(',')", "沪D54321,沪D54321",
         "page.addCar()", R"({"name":"car_edit","data":{}})"},
        {"#act=new_car_list&km=1", "page.cars && page.cars.length", "2", "page.editCar(page.cars[0].id)",
         R"({"name":"car_edit","data":{"id":"2"}})"},
        {"#act=property_index&km=1", "page.coupons && page.coupons.length + '/' + page.discounts.length", "0/1",
         "page.useCoupon(4)", R"({"name":"usecoupon","data":{"id":4}})"},
        {"#act=property_index&km=1", "page.discounts && page.discounts.length", "1", "page.useDiscount(page.discounts[0])",
         "{\"name\":\"usediscount\",\"data\":(whole discount)}"},
        {"#act=property_index&km=1", "page.discounts && page.discounts.length", "1", "page.useCash(3)",
         R"({"name":"use_cash","data":{"value_added_type_id":3}})"},
        {"#act=message&km=1&have_read=", "page.messages && page.messages.map(m => m.message_id).join(',')", "7,9",
         "page.openMessage('9')", R"({"name":"msgread","data":{"msgurl":")" + messagePage + R"(","message_id":"9"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hash) + " " + c.tap);
        const auto webView = tabPage(c.hash);
        EXPECT_EQ(evaluateWhenReady(*webView, std::string("(function (page) { return ") + c.list + "; })(window.kamuroSandboxPage)"),
                  c.listed);
        const auto sent = commandAfter(*webView, std::string("(function (page) { ") + c.tap + "; })(window.kamuroSandboxPage)");
        if (c.command.find("(whole discount)") != std::string::npos) {
            // The discount goes as the list gave it, every key of it.
            const auto listed = evaluateWhenReady(*webView, "JSON.stringify(window.kamuroSandboxPage.discounts[0])");
            EXPECT_EQ(sent, boost::json::parse(R"({"name":"usediscount","data":)" + listed + "}"));
            EXPECT_TRUE(sent.at("data").as_object().contains("value_added_type_id")) << sent;
        } else {
            EXPECT_EQ(sent, boost::json::parse(c.command)) << sent;
        }
    }
}

// A tap that comes before the page has its list waits for it; a list the API refuses opens
// nothing and stays unloaded.
TEST_F(SandboxPagesTest, TheNewestOrderOpensOnceListedAndNothingOpensWithoutAList) {
    ASSERT_TRUE(server);
    auto loggedOut = tabPage("#act=order_list&km=1");
    evaluate(*loggedOut, "window.kamuroSandboxPage.openNewestOrder()");
    base::RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_TRUE(RecordedOpenNative::commands().empty()) << "nobody is logged in: no list, nothing to open";
    EXPECT_EQ(evaluate(*loggedOut, "String(window.kamuroSandboxPage.orders)"), "null");

    logIn();
    const std::string order = placeOrderThroughTheAPI(true);
    // The tap runs as the page starts, before the bridge has reached it.
    auto early = loadPage(server->origin() + "appv2/#act=order_list&km=1");
    ASSERT_NE(evaluateWhenReady(*early, "window.kamuroSandboxPage ? 'page' : null"), "(nothing)");
    EXPECT_EQ(commandAfter(*early, "window.kamuroSandboxPage.openNewestOrder()"),
              boost::json::parse(R"({"name":"order_detail","data":{"id":")" + order + R"("}})"));
    EXPECT_EQ(RecordedOpenNative::commands().size(), 1u) << "one tap, one order opened";
}

// The comment page posts its rating through the application; the sandbox keeps it for a
// finished order and refuses it for one still under way.
TEST_F(SandboxPagesTest, TheCommentPageRatesItsOrderThroughTheApi) {
    ASSERT_TRUE(server);
    logIn();
    struct Case { bool finished; std::int64_t serverCode; std::int64_t storedRating; };
    for (const Case c : {Case{true, 0, 4}, Case{false, 70001, 0}}) {
        SCOPED_TRACE(c.finished ? "finished" : "under way");
        const std::string order = placeOrderThroughTheAPI(false);
        ASSERT_FALSE(order.empty());
        if (c.finished) finishOrder(order);
        const auto webView = tabPage("#act=order_addcomment&km=1&orderid=" + order);
        EXPECT_EQ(evaluateWhenReady(*webView, "window.kamuroSandboxPage.orderId"), order);
        evaluate(*webView, "window.kamuroSandboxPage.rate(4, '很干净')");
        const auto rated = evaluateWhenReady(*webView, "JSON.stringify(window.kamuroSandboxPage.rated)");
        const auto answer = boost::json::parse(rated);
        EXPECT_EQ(answer.at("code"), 0) << rated;
        EXPECT_EQ(answer.at("data").at("data").at("code"), c.serverCode) << rated;
        const auto stored = control("/sandbox/orders/" + order);
        EXPECT_EQ(stored.at("rating"), c.storedRating);
        EXPECT_EQ(stored.at("comment"), c.finished ? "很干净" : "");
    }
}

}  // namespace
}  // namespace sandboxtest
