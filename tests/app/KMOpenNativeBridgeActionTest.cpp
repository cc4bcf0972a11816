/*
 * Tests KMOpenNativeBridgeAction, which lets a web page send "open_native" commands that open
 * native screens: order detail, payment or added-service discounts, customer service, a message
 * page or the car form. The bridgetest::BridgeActionTest fixture provides a page screen with a
 * bridged web view inside a navigation stack. askFromPage() sends a command through the page's
 * script, pageAnswers() reads what the page was told back, and the fake server answers only when a
 * test calls answer() or fail(). The tests check that the page is answered before any server
 * reply, which call goes out with which parameters, what ends up on top, the busy indicator and
 * toasts, and also the hotline's service hours, reConnect() and hiddenHUDAndShowText().
 */
#include "app/KMOpenNativeBridgeAction.h"

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <utility>
#include <vector>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMUIKit/BridgedWebView/KMOpenMessageUrlController.h"
#include "KMUIKit/KMAlertView.h"
#include "account/KMAddUserCarViewController.h"
#include "orders/KMOrderDetailViewController.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMValueaddSelectDiscountViewController.h"
#include "platform/base/Clock.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/Application.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"
#include "tests/app/AddedServicePayAnswers.h"
#include "tests/support/ShownIndicators.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kDetail = "third_party/api/order/detail";
using apptest::kAddedPayInfo;
constexpr const char* kStartConversation = "misc/im/conversation/start";
// Longer than the payment screens' count-downs of the answers below.
constexpr double kLongestCountdown = 120;
// The page's collected answers after a single successful reply.
constexpr const char* kSuccess = R"([{"code":0,"message":"Success"}])";

// What a screen opened by a command took from it, in a line.
std::string described(const std::shared_ptr<ui::ViewController>& screen) {
    if (const auto detail = std::dynamic_pointer_cast<KMOrderDetailViewController>(screen))
        return "order detail " + detail->orderId.value_or("without id");
    if (const auto pay = std::dynamic_pointer_cast<KMOnlinePayViewController>(screen))
        return "payment of " + (pay->orderid.empty() ? "no order" : pay->orderid) + " as " + pay->payType.value_or("none") +
               (pay->orderValueaddPayModel ? " with the added services" : "");
    if (const auto discounts = std::dynamic_pointer_cast<KMValueaddSelectDiscountViewController>(screen))
        return "added-service discounts of " +
               std::to_string(discounts->orderValueaddPayModel ? discounts->orderValueaddPayModel->added_values.size() : 0) +
               " services";
    if (const auto car = std::dynamic_pointer_cast<KMAddUserCarViewController>(screen))
        return car->carid < 1 ? "car form to add" : "car form of " + std::to_string(car->carid);
    if (const auto message = std::dynamic_pointer_cast<KMOpenMessageUrlController>(screen))
        return "message page " + message->url.value_or("without address");
    return screen ? screen->className() : "nothing";
}

// The call's own parameters, without the common envelope that starts with the API key.
Pairs paramsOf(const net::Request& request) {
    // The query comes first, then the multipart text parts. Everything from the first "apikey" on
    // is dropped, so [orderid, auto_discount, apikey, …] becomes [orderid, auto_discount]. With no
    // "apikey", every pair is kept.
    Pairs pairs = request.query;
    for (const auto& part : request.textParts) pairs.emplace_back(part.name, part.value);
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        if (it->first == "apikey") {
            pairs.erase(it, pairs.end());
            break;
        }
    }
    return pairs;
}

// The service's page on its web page screen, with the built-in actions; commands come from
// the page's own script, and the server is a fake that answers when the test says.
class KMOpenNativeBridgeActionTest : public bridgetest::BridgeActionTest {
protected:
    // Customer service is a chat unless a test sets the hotline.
    KMOpenNativeBridgeActionTest() { KMAppInitModel::sharedModel()->service_extend.reset(); }
    // Ends open requests and lets the payment count-downs (which keep their screens) run out.
    ~KMOpenNativeBridgeActionTest() override {
        // fail("") is called until it reports nothing left, so every open request is failed, not
        // only the first.
        while (server->fail("")) {
        }
        env.advance(kLongestCountdown);
    }

    // The page sends {"action": "open_native", "data": command} with its bridge script.
    void askFromPage(const std::string& command) {
        // Clearing answers first means pageAnswers() shows only the replies to this command.
        bridgetest::evaluate(env, *webView(), "answers = []; ask({action: 'open_native', data: " + command + "})");
    }
    // "?" when the script evaluation yields nothing.
    std::string pageAnswers() { return bridgetest::evaluate(env, *webView(), "JSON.stringify(answers)").value_or("?"); }
    bool pageBusy() const { return page->hud && page->hud->isShown(); }
    // The parameters of each call to the route since the request numbered `from`.
    std::vector<Pairs> callsSince(std::size_t from, const std::string& route) const {
        std::vector<Pairs> calls;
        const auto& sent = server->requests();
        // Starting at `from` leaves out calls made by earlier cases. A route matches when "/" plus
        // the route appears anywhere in the address.
        for (auto index = from; index < sent.size(); ++index) {
            const auto& url = sent[index].request.url;
            if (url.find("/" + route) != std::string::npos) calls.push_back(paramsOf(sent[index].request));
        }
        return calls;
    }
    std::shared_ptr<KMOpenNativeBridgeAction> action() const {
        // at() throws if the action is not registered under its name, and get throws if the entry
        // holds a different alternative.
        const auto& entry = webView()->actionDict.at(KMOpenNativeBridgeAction::actionName());
        return std::dynamic_pointer_cast<KMOpenNativeBridgeAction>(std::get<std::shared_ptr<KMBaseBridgeAction>>(entry));
    }

    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
};

// Each case starts with the page on top. A numeric id or source is sent as text, for example 88 as
// "88". A case that names a route but lists no calls expects that no call goes out. An invalid
// command is still answered with success but opens nothing. A command from a covered page is
// neither answered nor acted on.
TEST_F(KMOpenNativeBridgeActionTest, APageOpensNativeScreensAndIsAnsweredBeforeTheServer) {
    const auto withServices = apptest::addedServicesToChoose();
    const auto withoutServices = apptest::addedServicesWithoutChoice();
    struct Case {
        const char* name;
        const char* command;
        std::string opened;                        // what is on top at the end
        const char* route = nullptr;               // the call that goes out
        std::vector<Pairs> calls = {};             // its parameters, call by call
        std::optional<boost::json::object> reply;  // the server's answer, given after the page's
        const char* toast = nullptr;
        bool covered = false;
    };
    const Case cases[] = {
        {"detail, id as text", R"({name: 'order_detail', data: {id: '88'}})", "order detail 88", kDetail, {{{"id", "88"}}}},
        {"detail, id as number", R"({name: 'order_detail', data: {id: 88}})", "order detail 88", kDetail, {{{"id", "88"}}}},
        {"a covered page", R"({name: 'order_detail', data: {id: '88'}})", "nothing", kDetail, {}, {}, nullptr, true},
        {"added services to choose from", R"({name: 'order_pay', data: {id: '88', type: 'add'}})",
         "added-service discounts of 1 services", kAddedPayInfo, {{{"orderid", "88"}, {"auto_discount", "0"}}}, withServices},
        {"added services without a choice", R"({name: 'order_pay', data: {id: 88, type: 'add'}})",
         "payment of 88 as add with the added services", kAddedPayInfo, {{{"orderid", "88"}, {"auto_discount", "0"}}},
         withoutServices},
        {"added services refused", R"({name: 'order_pay', data: {id: '88', type: 'add'}})", "nothing", kAddedPayInfo,
         {{{"orderid", "88"}, {"auto_discount", "0"}}}, boost::json::object{{"code", 7}, {"message", "订单已支付"}}, "订单已支付"},
        {"added services without an order", R"({name: 'order_pay', data: {type: 'add'}})", "nothing", kAddedPayInfo},
        {"payment of an order", R"({name: 'order_pay', data: {id: '88', type: 'order'}})", "payment of 88 as order"},
        {"customer service for a source", R"({name: 'callcenter', data: 'banner'})", "nothing", kStartConversation,
         {{{"callcenter_source", "banner"}, {"reset_token", "0"}}}, boost::json::object{{"code", 3}, {"message", "客服忙"}},
         "客服忙"},
        {"customer service without data", R"({name: 'callcenter'})", "nothing", kStartConversation,
         {{{"reset_token", "0"}}}, boost::json::object{{"code", 3}, {"message", "客服忙"}}, "客服忙"},
        {"customer service with a number", R"({name: 'callcenter', data: 5})", "nothing", kStartConversation,
         {{{"callcenter_source", "5"}, {"reset_token", "0"}}}, boost::json::object{{"code", 3}, {"message", "客服忙"}},
         "客服忙"},
        {"a message", R"({name: 'msgread', data: {msgurl: 'https://m.k.cn/m1'}})", "message page https://m.k.cn/m1"},
        {"a car", R"({name: 'car_edit', data: {id: '5'}})", "car form of 5"},
        {"a name no screen answers", R"({name: 'foo', data: {id: '88'}})", "nothing"},
        {"no name", R"({data: {id: '88'}})", "nothing"},
        {"a name that is no text", R"({name: 5, data: {id: '88'}})", "nothing"},
        {"a command that is no object", R"('order_detail')", "nothing"},
        {"detail with text as data", R"({name: 'order_detail', data: '88'})", "order detail without id", kDetail},
        {"car with a list as data", R"({name: 'car_edit', data: [5]})", "car form to add"},
        {"payment with a number as data", R"({name: 'order_pay', data: 88})", "payment of no order as none"},
        {"message without data", R"({name: 'msgread'})", "message page without address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        navigation->popToViewController(page, false);
        env.advance(5);   // earlier notices go
        const auto cover = ui::make<ui::ViewController>();
        // Pushing a screen over the page makes it a covered page for this case.
        if (c.covered) {
            navigation->pushViewController(cover, false);
            env.advance(1);
        }
        // Lets callsSince() see only this case's requests.
        const auto sentBefore = server->requests().size();

        askFromPage(c.command);
        EXPECT_EQ(pageAnswers(), c.covered ? "[]" : kSuccess) << "answered before the server";
        // A case with a server reply must show the page still on top and busy until the answer is
        // given.
        if (c.reply) {
            EXPECT_EQ(navigation->topViewController(), page) << "the server is asked first";
            EXPECT_TRUE(pageBusy());
            ASSERT_TRUE(server->answer(c.route, *c.reply));
        }
        env.advance(1);

        const auto top = navigation->topViewController();
        // A top screen that is still the case's starting screen counts as "nothing" opened.
        EXPECT_EQ(top == (c.covered ? cover : page) ? "nothing" : described(top), c.opened);
        if (c.route) {
            EXPECT_EQ(callsSince(sentBefore, c.route), c.calls);
        }
        EXPECT_FALSE(pageBusy());
        EXPECT_EQ(testsupport::shownToasts(), c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        // Uncovering the page does not bring the command back, so it was dropped rather than
        // queued.
        if (c.covered) {
            navigation->popToViewController(page, false);
            env.advance(1);
            EXPECT_EQ(pageAnswers(), "[]") << "the command stays unanswered";
        }
    }
}

// A refused added-service payment started from a screen that is gone by the time the answer comes
// still ends the busy indicator and shows the server's message as a toast. In one case the action
// is started from code on a covered plain screen; in the other the page's own screen is popped and
// released.
TEST_F(KMOpenNativeBridgeActionTest, ARefusedAddedServicePaymentEndsTheWaitAndIsToldAlsoWhenItsScreenHasGone) {
    constexpr const char* kAddedPay = R"({"name": "order_pay", "data": {"id": "88", "type": "add"}})";
    // The page's screen keeps its own indicator; a plain screen's wait shows over what covers it.
    struct Case { const char* name; bool plainScreen; };
    const Case cases[] = {
        {"a plain screen, covered while it waits", true},
        {"the page's screen", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.advance(5);   // earlier notices go
        // A baseline, because each round adds one payment-info request.
        const auto sentBefore = server->requestsTo(kAddedPayInfo).size();
        std::weak_ptr<ui::ViewController> gone;
        if (c.plainScreen) {
            const auto host = ui::make<ui::ViewController>();
            navigation->pushViewController(host, false);
            navigation->pushViewController(ui::make<ui::ViewController>(), false);
            env.advance(1);
            // As the home runs a command: an action of its own, with the screen given.
            std::make_shared<KMOpenNativeBridgeAction>()->startCommand(boost::json::parse(kAddedPay), true, host);
            gone = host;
            navigation->popToViewController(page, false);
        } else {
            askFromPage(kAddedPay);
            gone = page;
            navigation->popToViewController(home, false);
            // Drops the fixture's own reference, so expired() below can show the page was freed.
            page.reset();
        }
        ASSERT_EQ(server->requestsTo(kAddedPayInfo).size(), sentBefore + 1);
        env.advance(1);
        ASSERT_TRUE(gone.expired()) << "the screen has gone";
        EXPECT_EQ(testsupport::showsBusy(), c.plainScreen)
            << "a plain screen's wait shows over what covered it; the page's went with the page\n" << tester.tree();
        // The screen left on top before the answer, which must still be on top afterwards.
        const auto shown = navigation->topViewController();

        ASSERT_TRUE(server->answer(kAddedPayInfo, boost::json::object{{"code", 7}, {"message", "订单已支付"}}));
        env.advance(1);
        EXPECT_FALSE(testsupport::showsBusy()) << tester.tree();
        EXPECT_EQ(testsupport::shownToasts(), std::vector<std::string>{"订单已支付"}) << tester.tree();
        EXPECT_EQ(navigation->topViewController(), shown) << "nothing opens";
    }
}

// Setting service_extend turns customer service into a hotline. The case labels put kStartWallTime
// at 08:00. At 07:59 an alert gives the hours and the page stays unanswered. At 12:00 the page
// gets success and service_phone is dialled through a telprompt address.
TEST_F(KMOpenNativeBridgeActionTest, CustomerServiceOnTheHotlineIsAnsweredOnlyWithinTheHours) {
    auto model = KMAppInitModel::sharedModel();
    model->service_extend = "4006005566";
    model->service_phone = "400-600-5566";
    struct Case { const char* name; double wallTime; bool open; };
    const Case cases[] = {
        {"07:59", testsupport::TaskEnvironment::kStartWallTime - 60, false},
        {"12:00", testsupport::TaskEnvironment::kStartWallTime + 4 * 3600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::Clock::shared().setWallTime(c.wallTime);
        // Cleared per case, so only this round's dialled number is compared.
        ui::Application::shared().openedURLs.clear();
        askFromPage(R"({name: 'callcenter', data: 'help_page'})");
        env.runUntilIdle();
        EXPECT_EQ(pageAnswers(), c.open ? kSuccess : "[]");
        EXPECT_EQ(ui::Application::shared().openedURLs,
                  c.open ? std::vector<std::string>{"telprompt://400-600-5566"} : std::vector<std::string>{});
        const auto alert = tester.find<KMAlertView>(harness::ofType<KMAlertView>("alert"));
        EXPECT_EQ(alert != nullptr, !c.open);
        if (alert) {
            EXPECT_EQ(alert->message(), "客服服务时间\n（8:00到21:00）");
            alert->hide();
            env.advance(1);
        }
    }
    EXPECT_TRUE(server->requests().empty()) << "the hotline asks no server";
    // The shared model outlives the test, so the hotline settings are reset for the tests that
    // expect a chat.
    model->service_extend.reset();
    model->service_phone.reset();
}

// A service-hours alert leaves only its own command unanswered. The next command is answered with
// success, even one that opens nothing.
TEST_F(KMOpenNativeBridgeActionTest, EveryCommandAfterTheServiceHoursAlertIsAnswered) {
    auto model = KMAppInitModel::sharedModel();
    model->service_extend = "4006005566";
    model->service_phone = "400-600-5566";
    base::Clock::shared().setWallTime(testsupport::TaskEnvironment::kStartWallTime - 60);   // 07:59
    struct Case { const char* name; const char* command; };
    const Case cases[] = {
        {"a command that is no object", R"('order_detail')"},
        {"no name", R"({data: {id: '88'}})"},
        {"a name that is no text", R"({name: 5, data: {id: '88'}})"},
        {"a name no screen answers", R"({name: 'foo'})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        askFromPage(R"({name: 'callcenter', data: 'help_page'})");
        env.runUntilIdle();
        EXPECT_EQ(pageAnswers(), "[]") << "only the service hours were shown";
        const auto alert = tester.find<KMAlertView>(harness::ofType<KMAlertView>("alert"));
        ASSERT_TRUE(alert) << tester.tree();
        alert->hide();
        env.advance(1);

        askFromPage(c.command);
        env.runUntilIdle();
        EXPECT_EQ(pageAnswers(), kSuccess);
    }
    model->service_extend.reset();
    model->service_phone.reset();
}

// reConnect() repeats the last customer-service request with the same source and reset_token "1".
// If no customer service was asked for, it sends nothing.
TEST_F(KMOpenNativeBridgeActionTest, ReConnectAsksAgainForTheLastCustomerServiceAndTheHideStepClearsThePage) {
    askFromPage(R"({name: 'foo'})");
    action()->reConnect();
    env.runUntilIdle();
    EXPECT_TRUE(server->requestsTo(kStartConversation).empty()) << "no customer service to ask again";

    askFromPage(R"({name: 'callcenter', data: 'banner'})");
    // The first conversation request fails, which leaves it as the one reConnect() repeats.
    ASSERT_TRUE(server->fail(kStartConversation));
    env.advance(5);
    page->showLoadingHUD();
    action()->reConnect();
    env.runUntilIdle();
    EXPECT_EQ(callsSince(0, kStartConversation),
              (std::vector<Pairs>{{{"callcenter_source", "banner"}, {"reset_token", "0"}},
                                  {{"callcenter_source", "banner"}, {"reset_token", "1"}}}));

    // hiddenHUDAndShowText() always hides the page's busy indicator, and it shows a toast only
    // when given text. The advance before each round lets earlier toasts go.
    for (const std::optional<std::string>& text : {std::optional<std::string>(), std::optional<std::string>("联接客服错误")}) {
        SCOPED_TRACE(text.value_or("no text"));
        env.advance(5);
        page->showLoadingHUD();
        action()->hiddenHUDAndShowText(text);
        env.runUntilIdle();
        EXPECT_FALSE(pageBusy());
        EXPECT_EQ(testsupport::shownToasts(), text ? std::vector<std::string>{*text} : std::vector<std::string>{});
    }
}

}  // namespace
