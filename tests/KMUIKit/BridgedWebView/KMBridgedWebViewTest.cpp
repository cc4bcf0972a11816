/*
 * Drives a KMBridgedWebView through test pages served by a fake transport, checking the bridge
 * between page script and native actions from end to end. The fixture registers three test
 * actions: one answers at once, one stays open until the test answers it, and one is a
 * single-instance form of the open one. Both held kinds record themselves in one shared static
 * list, so tests can reach and compare instances. Tests post commands and read back what the page
 * received by running script through evaluate. Other tests cover registration, visibility events,
 * reload on return, title adoption, default appearance, insets and the loading indicator.
 */
#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"
#include "platform/base/Bundle.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/ViewController.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"

namespace {

namespace json = boost::json;
using bridgetest::kServiceHost;
using bridgetest::kServicePage;
using bridgetest::kWirePage;

// Answers at once: with its input as result, or, for {"bare": true}, with code and message only.
class EchoAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "echo"; }
    // inputObject yields the command's data only when it is an object, and only then is the bare
    // key looked at, so the answer for {"bare": true} carries no data field.
    void startCommand(const KMPageRelay::Data& data) override {
        const auto* input = inputObject(data);
        if (input && input->if_contains("bare"))
            finishWithResult(std::nullopt, 7, "bare");
        else
            finishWithResult(data, 0, "ok");
        // A second answer after the first; the wire test expects exactly one response per
        // callbackId, so this one must never reach the page.
        finishWithResult(json::value("second"), 1, "dropped");
    }
};

// Leaves its commands unanswered until the test answers them; remembers every instance made.
class HeldAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "held"; }
    // Overrides the two-argument entry point so the instance and the visibility flag are recorded
    // before the base runs; the base is what leads to the one-argument startCommand below, as
    // lastData in the visibility test shows.
    void startCommand(const KMPageRelay::Data& data, bool visible) override {
        // A single-instance action records itself once per command, so the same pointer can appear
        // in the list more than once.
        instances().push_back(std::static_pointer_cast<HeldAction>(shared_from_this()));
        lastVisible = visible;
        KMBaseBridgeAction::startCommand(data, visible);
    }
    // Keeps the data but never calls finishWithResult, so the command stays open until a test
    // answers it.
    void startCommand(const KMPageRelay::Data& data) override { lastData = data; }

    // Function-local static shared by HeldAction and SingleHeldAction, so one list holds both
    // kinds in the order their commands started; weak pointers keep the list from extending any
    // action's life.
    static std::vector<std::weak_ptr<HeldAction>>& instances() {
        static std::vector<std::weak_ptr<HeldAction>> made;
        return made;
    }
    bool lastVisible = false;
    KMPageRelay::Data lastData;
};

// The single-instance variant of HeldAction.
class SingleHeldAction : public HeldAction {
public:
    static std::string actionName() { return "single"; }
    // Returning true makes the web view reuse one instance for every "single" command it receives.
    static bool singleForWebview() { return true; }
};

class BridgedWebViewTest : public ::testing::Test {
protected:
    // The static list outlives each test, so it is emptied before the three actions are registered
    // on the fresh web view.
    BridgedWebViewTest() {
        HeldAction::instances().clear();
        webView->registerAction(KMBridgeActionClass::of<EchoAction>());
        webView->registerAction(KMBridgeActionClass::of<HeldAction>());
        webView->registerAction(KMBridgeActionClass::of<SingleHeldAction>());
    }
    // An unanswered action keeps itself alive for the rest of the run; the run ends here.
    ~BridgedWebViewTest() override {
        // Resetting safeSelf breaks the self-reference an open action holds, so it can be freed;
        // lock skips actions that are already gone.
        for (const auto& made : HeldAction::instances())
            if (auto action = made.lock()) action->safeSelf.reset();
    }

    // Returns an empty optional when the script yields nothing; the readers below fall back to an
    // empty string.
    std::optional<std::string> evaluate(const std::string& script) {
        return bridgetest::evaluate(env, *webView, script);
    }
    void open(const std::string& url, const std::string& html) { bridgetest::open(env, *server, *webView, url, html); }
    // What the wire page has received from the application, as one JSON text.
    std::string delivered() { return evaluate("JSON.stringify(raw)").value_or(""); }
    // The answers the service page's ask helper has collected, as one JSON text.
    std::string answers() { return evaluate("JSON.stringify(answers)").value_or(""); }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<KMBridgedWebView> webView = ui::make<KMBridgedWebView>(ui::Rect(0, 0, 320, 480));
};

// Unknown action names, a missing or non-string action, non-object requests and a call without
// data all get the same fixed answer, code -65535 with the unsupported message.
TEST_F(BridgedWebViewTest, RequestsForActionsThisVersionLacksAreAnsweredUnsupported) {
    open(kServiceHost + "orders.html", kServicePage);
    const char* requests[] = {
        "ask({action: 'added_in_a_later_version', data: {}})",
        "ask({data: {}})",
        "ask({action: 5})",
        "ask('just text')",
        "ask([1, 2])",
        "askWithoutData()",
    };
    for (const char* request : requests) {
        SCOPED_TRACE(request);
        // Cleared before each request so each check sees exactly one answer.
        evaluate("answers = []");
        evaluate(request);
        EXPECT_EQ(answers(), R"([{"code":-65535,"message":"版本不支持"}])");
    }
}

TEST_F(BridgedWebViewTest, AnActionAnswersOnceWithCodeMessageAndItsResult) {
    open(kServiceHost + "wire.html", kWirePage);

    // Two commands in one post. The delivery lists them in order: the first echoes its input under
    // data, and the second has no data field.
    evaluate(R"(post([{data: {action: 'echo', data: {n: 1}}, callbackId: 'a'},
                      {data: {action: 'echo', data: {bare: true}}, callbackId: 'b'}]))");

    EXPECT_EQ(delivered(), R"([{"responseId":"a","responseData":{"code":0,"message":"ok","data":{"n":1}}},)"
                           R"({"responseId":"b","responseData":{"code":7,"message":"bare"}}])");
}

TEST_F(BridgedWebViewTest, SingleInstanceActionsServeEveryCommandOfTheirWebView) {
    open(kServiceHost + "wire.html", kWirePage);

    // Two single commands, then two held ones, so the shared list reads single, single, held,
    // held.
    evaluate(R"(post([{data: {action: 'single', data: 1}, callbackId: 's1'},
                      {data: {action: 'single', data: 2}, callbackId: 's2'},
                      {data: {action: 'held', data: 3}, callbackId: 'h1'},
                      {data: {action: 'held', data: 4}, callbackId: 'h2'}]))");

    auto& made = HeldAction::instances();
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0].lock(), made[1].lock()) << "one instance for both commands";
    EXPECT_NE(made[2].lock(), made[3].lock()) << "a new instance per command";

    // The single instance holds only the newer command: the first one is never answered.
    made[1].lock()->finishWithResult(json::value("done"), 0, "");
    // Finishing the first held instance answers h1 without a data field; h2 stays open and is
    // absent from the delivery.
    made[2].lock()->finishWithResult(std::nullopt, 0, "");
    EXPECT_EQ(delivered(), R"([{"responseId":"s2","responseData":{"code":0,"message":"","data":"done"}},)"
                           R"({"responseId":"h1","responseData":{"code":0,"message":""}}])");
}

TEST_F(BridgedWebViewTest, ActionsLearnWhetherTheirPageIsVisible) {
    open(kServiceHost + "wire.html", kWirePage);
    // Posted before the page counts as foreground, so this instance sees visible as false.
    evaluate(R"(post([{data: {action: 'held', data: {x: 1}}}]))");
    webView->setForgroundModel(true);
    // One command omits data and one sets it to null; the checks below tell these two apart.
    evaluate(R"(post([{data: {action: 'held'}}, {data: {action: 'held', data: null}}]))");

    auto& made = HeldAction::instances();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_FALSE(made[0].lock()->lastVisible);
    EXPECT_EQ(made[0].lock()->lastData, json::parse(R"({"x": 1})"));
    EXPECT_TRUE(made[1].lock()->lastVisible);
    EXPECT_EQ(made[1].lock()->lastData, std::nullopt) << "a command without data gets none";
    EXPECT_EQ(made[2].lock()->lastData, json::value()) << "an explicit null stays null";
    // This web view sits in no screen, so the action finds no view controller.
    EXPECT_EQ(made[1].lock()->getCurrentViewController(), nullptr);
}

TEST_F(BridgedWebViewTest, AnAnswerAfterTheWebViewHasGoneIsDroppedAndTheActionLetsGo) {
    open(kServiceHost + "wire.html", kWirePage);
    evaluate(R"(post([{data: {action: 'held'}, callbackId: 'h'}]))");
    // A weak pointer, so the test itself does not keep the action alive.
    std::weak_ptr<HeldAction> action = HeldAction::instances().at(0);
    ASSERT_FALSE(action.expired()) << "an unanswered action keeps itself alive";

    // Destroying the web view first leaves the answer nowhere to go.
    webView.reset();
    // Answering still releases the action's hold on itself, so the weak pointer expires right
    // after.
    action.lock()->finishWithResult(json::value(1), 0, "late");
    EXPECT_TRUE(action.expired());
}

TEST_F(BridgedWebViewTest, TheRegistryKeepsTheFirstClassOfEachName) {
    auto fresh = ui::make<KMBridgedWebView>(ui::Rect(0, 0, 320, 480));
    // With nothing registered, the list of names is absent rather than empty.
    EXPECT_EQ(fresh->getNativeSupportActionDict(), std::nullopt) << "no built-in actions yet";

    EXPECT_TRUE(fresh->registerAction(KMBridgeActionClass::of<EchoAction>()));
    KMBridgeActionClass impostor = KMBridgeActionClass::of<HeldAction>();
    impostor.actionName = "echo";
    // A second class under a name already taken is refused, and the first class stays.
    EXPECT_FALSE(fresh->registerAction(impostor));
    // A class with no factory is refused even under a free name.
    EXPECT_FALSE(fresh->registerAction(KMBridgeActionClass{"header", false, nullptr})) << "no way to make one";
    KMBridgeActionClass header = KMBridgeActionClass::of<HeldAction>();
    header.actionName = "header";
    // The same class is accepted again under another name; registration is keyed by name alone.
    EXPECT_TRUE(fresh->registerAction(header));

    auto names = fresh->getNativeSupportActionDict().value_or(std::vector<std::string>{});
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"echo", "header"}));
    // actionDict entries are variants; a registered name holds the class itself, here still the
    // echo class.
    EXPECT_TRUE(std::holds_alternative<KMBridgeActionClass>(fresh->actionDict.at("echo")));
    EXPECT_EQ(std::get<KMBridgeActionClass>(fresh->actionDict.at("echo")).actionName, "echo");
}

TEST_F(BridgedWebViewTest, ThePageHearsPauseResumeAndClick) {
    open(kServiceHost + "orders.html", kServicePage);

    // A change from false to true reaches the page as pause followed by resume.
    webView->setForgroundModel(false);
    webView->setForgroundModel(true);
    webView->sendCommand("click", json::value{{"uuid", "right-1"}});
    // The application's foreground notification adds a further resume even though the page is
    // already in the foreground.
    base::NotificationCenter::defaultCenter().post(base::kApplicationWillEnterForeground);
    // Events reach the page asynchronously, so the loop runs until idle before received is read.
    env.runUntilIdle();

    EXPECT_EQ(evaluate("JSON.stringify(received)"),
              R"([{"action":"pause"},{"action":"resume"},{"action":"click","data":{"uuid":"right-1"}},)"
              R"({"action":"resume"}])");
    EXPECT_TRUE(webView->forgroundModel());
}

TEST_F(BridgedWebViewTest, ReturningToAPageWithoutAddressReloadsOnlyAFailedRequest) {
    // Loaded from text, so there is no address to request again.
    webView->loadHTMLString(kServicePage);
    env.runUntilIdle();
    webView->setForgroundModel(true);
    env.runUntilIdle();
    EXPECT_TRUE(server->requests().empty()) << "an HTML text has nothing to reload";

    auto failing = ui::make<KMBridgedWebView>(ui::Rect(0, 0, 320, 480));
    failing->loadRequest({kServiceHost + "orders.html"});
    // Becoming foreground while the first load is still pending must not start a second load.
    failing->setForgroundModel(true);
    env.runUntilIdle();
    EXPECT_EQ(server->requests().size(), 1u) << "no second load while the first is on its way";
    server->fail("orders.html");
    env.runUntilIdle();

    // After the failure, returning to the foreground loads the address again, the second request
    // to it.
    failing->setForgroundModel(true);
    env.runUntilIdle();
    EXPECT_EQ(server->requestsTo("orders.html").size(), 2u);
}

TEST_F(BridgedWebViewTest, TheFirstNonEmptyTitleOfTheFirstLoadBecomesTheScreensTitle) {
    struct Case {
        const char* name;
        const char* firstTitle;
        const char* expected;
    };
    const Case cases[] = {
        {"titled page", "订单", "订单"},
        {"untitled page", "", "原标题"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = ui::make<ui::ViewController>();
        screen->setTitle("原标题");
        auto page = ui::make<KMBridgedWebView>(ui::Rect(0, 0, 320, 480));
        screen->view()->addSubview(page);
        // Adding the web view to the screen's view makes that screen its viewController.
        EXPECT_EQ(page->viewController.lock(), screen);

        // A titled first page replaces the screen's title; an empty title leaves the original in
        // place.
        bridgetest::open(env, *server, *page, kServiceHost + "first.html",
                         std::string("<title>") + c.firstTitle + "</title>");
        EXPECT_EQ(screen->title(), c.expected);
        // A later load with its own title must leave whatever the first load settled.
        bridgetest::open(env, *server, *page, kServiceHost + "second.html", "<title>Later</title>");
        EXPECT_EQ(screen->title(), c.expected) << "later pages never change it";
    }
}

TEST_F(BridgedWebViewTest, AFreshWebViewShowsAWhitePageThatDoesNotBounce) {
    EXPECT_EQ(webView->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(webView->scrollView->backgroundColor(), ui::Color::whiteColor());
    EXPECT_FALSE(webView->scrollView->bounces);
    EXPECT_TRUE(webView->scalesPageToFit);
    EXPECT_TRUE(webView->readTitle);
    EXPECT_FALSE(webView->forgroundModel()) << "hidden from the page's point of view until its screen shows";
}

TEST_F(BridgedWebViewTest, LayoutClearsTheScrollInsetsFromSystemVersionSeven) {
    struct Case {
        const char* systemVersion;
        bool cleared;
    };
    // The cases straddle version seven: 6.1.3 keeps the inset, while 7.0.0 and 9.0 clear it to
    // zero.
    const Case cases[] = {{"6.1.3", false}, {"7.0.0", true}, {"9.0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systemVersion);
        // The version is set before layout, and the layout pass is what decides whether to clear.
        base::Bundle::main().systemVersion = c.systemVersion;
        const ui::EdgeInsets inset{64, 0, 49, 0};
        webView->scrollView->setContentInset(inset);
        // Forces a layout pass in every case even though nothing else changed.
        webView->setNeedsLayout();
        webView->layoutIfNeeded();
        EXPECT_EQ(webView->scrollView->contentInset(), c.cleared ? ui::EdgeInsets{} : inset);
    }
}

TEST_F(BridgedWebViewTest, TheLoadingIndicatorShowsUntilTheFirstPageHasLoaded) {
    // A fresh web view starts with the indicator already shown on itself.
    ASSERT_TRUE(webView->hud);
    EXPECT_EQ(webView->hud->superview(), webView);
    EXPECT_EQ(webView->hud->labelText(), "加载中...");
    EXPECT_TRUE(webView->hud->isShown());

    webView->loadRequest({kServiceHost + "down.html"});
    env.runUntilIdle();
    server->fail("down.html");
    env.runUntilIdle();
    EXPECT_TRUE(webView->hud) << "a failed load leaves it";

    // Kept so its removal can still be checked after the web view drops its pointer.
    auto indicator = webView->hud;
    open(kServiceHost + "orders.html", kServicePage);
    // A successful load clears hud at once, while removal from the view follows only after the
    // clock advances.
    EXPECT_FALSE(webView->hud);
    env.advance(1);
    EXPECT_EQ(indicator->superview(), nullptr) << "hidden and gone from the web view";
}

}  // namespace
