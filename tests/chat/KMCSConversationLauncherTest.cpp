/*
 * Tests the launcher that opens customer service from a side drawer, an order detail or a
 * callcenter command. Each case builds a ChatStage, writes the service fields of the shared init
 * model and sets the shared clock, places a launcher with placeOn, calls showCSViewController and
 * drains the task environment. It then checks the fake server's start requests, the navigation
 * stacks, alerts, opened URLs, the loading indicator and toasts. The first test sweeps every
 * variant against each configuration value and hour to fix which of four ways a launch takes. The
 * rest follow the chat way through the start answer and the shared messaging client's scripted
 * connect outcomes, with configuration set before placing and outcomes scripted before the answer
 * arrives.
 */
#include "chat/KMCSConversationLauncher.h"

#include <gtest/gtest.h>

#include <boost/json/object.hpp>

#include <functional>
#include <vector>

#include "KMKit/KMAppInitModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMAlertView.h"
#include "chat/KMCSContactViewController.h"
#include "platform/base/Clock.h"
#include "platform/sdk/MessagingClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Make.h"
#include "tests/chat/ChatStage.h"

namespace {

using chattest::ChatStage;
using chattest::Pairs;
using chattest::PlainScreen;
using Outcome = sdk::MessagingClient::ConnectOutcome;

// The hours below are offsets in seconds from this value, so kEight + 13 * 3600 is 21:00 and
// kEight - 60 is 07:59.
constexpr double kEight = testsupport::TaskEnvironment::kStartWallTime;   // 08:00 in Shanghai

// One place that offers customer service, set up on a stage.
struct Place {
    std::shared_ptr<KMBaseViewController> host;
    std::shared_ptr<ui::NavigationController> webNavigation;   // where its web page goes; none: never
    std::shared_ptr<KMCSConversationLauncher> launcher;
    // The view the loading indicator is expected to sit on: the stage window for the drawer, the
    // host's own view otherwise.
    std::shared_ptr<ui::View> indicatorHost;
};

// The two callcenter variants differ only in whether the command carries a "data" field, which
// becomes the start request's callcenter_source.
enum class Variant { Drawer, Detail, Callcenter, CallcenterWithoutData };

// Labels only the SCOPED_TRACE messages; the empty string after the switch covers values outside
// the enumerators.
const char* nameOf(Variant variant) {
    switch (variant) {
    case Variant::Drawer: return "side drawer";
    case Variant::Detail: return "order detail";
    case Variant::Callcenter: return "callcenter command";
    case Variant::CallcenterWithoutData: return "callcenter command without data";
    }
    return "";
}

// The host is always a PlainScreen. For the two callcenter variants webNavigation stays null, so
// the sweep skips its stack check for them and never expects a page there.
Place placeOn(ChatStage& stage, Variant variant) {
    Place place;
    place.host = ui::make<PlainScreen>();
    switch (variant) {
    case Variant::Drawer:
        place.launcher = KMCSConversationLauncher::forSideDrawer(place.host, stage.navigation);
        place.webNavigation = stage.navigation;
        place.indicatorHost = stage.window;
        break;
    case Variant::Detail:
        // The detail sits on a stack of its own, so that the web page's stack tells the two apart.
        place.webNavigation = ui::make<ui::NavigationController>(place.host);
        place.launcher = KMCSConversationLauncher::forOrderDetail(place.host);
        place.indicatorHost = place.host->view();
        break;
    case Variant::Callcenter:
    case Variant::CallcenterWithoutData:
        // The callcenter host is put on the stage's stack before the launcher is made from it.
        stage.navigation->pushViewController(place.host, false);
        place.launcher = KMCSConversationLauncher::forCallcenterCommand(
            place.host, variant == Variant::Callcenter ? boost::json::object{{"name", "callcenter"}, {"data", "banner"}}
                                                       : boost::json::object{{"name", "callcenter"}});
        place.indicatorHost = place.host->view();
        break;
    }
    // Drains setup work, so stack sizes recorded afterwards already include any pushes made here.
    stage.env.runUntilIdle();
    return place;
}

// The expected start parameters: callcenter_source comes from the placement, or from the command's
// data, and is absent when the command has none. The caller passes "0" for a first attempt and "1"
// for the retry after a rejected token.
Pairs startFields(Variant variant, const char* resetToken) {
    switch (variant) {
    case Variant::Drawer: return {{"callcenter_source", "profile_center"}, {"reset_token", resetToken}};
    case Variant::Detail: return {{"callcenter_source", "order_detail"}, {"reset_token", resetToken}};
    case Variant::Callcenter: return {{"callcenter_source", "banner"}, {"reset_token", resetToken}};
    case Variant::CallcenterWithoutData: return {{"reset_token", resetToken}};
    }
    return {};
}

// Null when no alert is on screen; the sweep compares it with nullptr to tell the closed way from
// the others.
std::shared_ptr<KMAlertView> shownAlert(const ChatStage& stage) {
    return stage.tester.find<KMAlertView>(harness::ofType<KMAlertView>("alert"));
}

// Writes the app-wide model, so every test sets both fields; the default phone is the one the dial
// expectation builds its URL from.
void configure(std::optional<std::string> serviceExtend, std::optional<std::string> servicePhone = "400-600-5566") {
    auto model = KMAppInitModel::sharedModel();
    model->service_extend = std::move(serviceExtend);
    model->service_phone = std::move(servicePhone);
}

TEST(KMCSConversationLauncherTest, TheConfigurationAndTheHourChooseThePageTheHotlineOrTheChat) {
    enum class Way { Chat, Page, Closed, Dial };
    struct Extend { const char* name; std::optional<std::string> value; };
    const Extend extends[] = {
        {"absent", std::nullopt},
        {"empty", ""},
        {"http in capitals", "HTTP://kf.kamuro.cn/chat"},
        {"https", "https://kf.kamuro.cn/chat"},
        {"a number", "4006005566"},
    };
    struct Hour { const char* name; double wallTime; bool open; };
    // 08:00 and 21:00 both count as open; one minute either side is closed.
    const Hour hours[] = {
        {"07:59", kEight - 60, false},
        {"08:00", kEight, true},
        {"21:00", kEight + 13 * 3600, true},
        {"21:01", kEight + 13 * 3600 + 60, false},
    };
    for (const auto variant : {Variant::Drawer, Variant::Detail, Variant::Callcenter, Variant::CallcenterWithoutData}) {
        for (const auto& extend : extends) {
            for (const auto& hour : hours) {
                SCOPED_TRACE(std::string(nameOf(variant)) + ", " + extend.name + ", " + hour.name);
                ChatStage stage;
                // The clock is set before the launcher is placed and launched, so the launch sees
                // this hour.
                base::Clock::shared().setWallTime(hour.wallTime);
                configure(extend.value);
                auto place = placeOn(stage, variant);
                // Taken after placeOn, so for the detail the root host is already counted and a
                // page adds exactly one.
                const auto stackBefore = place.webNavigation ? place.webNavigation->viewControllers().size() : 0;
                place.launcher->showCSViewController();
                stage.env.runUntilIdle();

                // An absent or empty value gives the chat. Otherwise only the capital-letter http
                // value with a web stack gives a page; any other value, and any callcenter
                // variant, falls to the hour. Example: "a number" at 21:01 expects the closed
                // alert, at 21:00 the dial.
                Way expected = Way::Chat;
                if (extend.value && !extend.value->empty()) {
                    const bool page = std::string(extend.name) == "http in capitals" && place.webNavigation;
                    expected = page ? Way::Page : hour.open ? Way::Dial : Way::Closed;
                }
                // Only the chat way sends a start request, and exactly one, since nothing answers
                // it here.
                const auto starts = stage.server->requestsTo("misc/im/conversation/start");
                EXPECT_EQ(starts.size(), expected == Way::Chat ? 1u : 0u);
                if (expected == Way::Chat && !starts.empty()) {
                    // The first attempt carries reset_token "0"; while the request is unanswered
                    // the indicator shows its loading text on the placement's indicator host.
                    EXPECT_EQ(ChatStage::paramsOf(starts[0].request), startFields(variant, "0"));
                    ASSERT_TRUE(place.host->hud);
                    EXPECT_EQ(place.host->hud->superview(), place.indicatorHost);
                    EXPECT_EQ(place.host->hud->labelText(), "加载中...");
                }
                if (place.webNavigation) {
                    const auto& stack = place.webNavigation->viewControllers();
                    EXPECT_EQ(stack.size(), stackBefore + (expected == Way::Page ? 1 : 0));
                    if (expected == Way::Page) {
                        EXPECT_TRUE(std::dynamic_pointer_cast<KMBridgedWebViewController>(stack.back()));
                    }
                }
                const auto alert = shownAlert(stage);
                EXPECT_EQ(alert != nullptr, expected == Way::Closed);
                if (alert) {
                    EXPECT_EQ(alert->title(), "提示");
                    EXPECT_EQ(alert->message(), "客服服务时间\n（8:00到21:00）");
                    EXPECT_EQ(alert->buttonTitleArray, std::vector<std::string>{"确定"});
                }
                // The dial way opens a single telprompt URL built from the configured phone; every
                // other way opens none.
                EXPECT_EQ(ui::Application::shared().openedURLs,
                          expected == Way::Dial ? std::vector<std::string>{"telprompt://400-600-5566"}
                                                : std::vector<std::string>{});
            }
        }
    }
}

// At the default clock, within the hours, a numeric value would dial; a phone that is absent,
// empty or not digits opens nothing and shows no alert either.
TEST(KMCSConversationLauncherTest, WithinTheHoursAMissingHotlineDialsNothing) {
    for (const auto& phone : std::vector<std::optional<std::string>>{std::nullopt, "", "客服"}) {
        ChatStage stage;
        configure("4006005566", phone);
        placeOn(stage, Variant::Drawer).launcher->showCSViewController();
        stage.env.runUntilIdle();
        EXPECT_TRUE(ui::Application::shared().openedURLs.empty());
        EXPECT_FALSE(shownAlert(stage));
    }
}

TEST(KMCSConversationLauncherTest, ACallcenterCommandFromAScreenOfAnotherKindLaunchesNothing) {
    ChatStage stage;
    auto other = ui::make<ui::ViewController>();
    // A plain ui::ViewController as host makes forCallcenterCommand return null.
    EXPECT_FALSE(KMCSConversationLauncher::forCallcenterCommand(other, {{"name", "callcenter"}}));
}

// A navigation stack that runs a check as each screen is pushed, before the push.
class WatchedStack : public ui::NavigationController {
public:
    // Runs before the base push, so a check sees the state just before the new screen goes on.
    std::function<void()> beforePush;
    void pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated) override {
        if (beforePush) beforePush();
        ui::NavigationController::pushViewController(std::move(controller), animated);
    }

protected:
    using ui::NavigationController::NavigationController;
};

// The chat way, from the start answer to the chat screen.
class KMCSConversationLauncherChatTest : public ::testing::Test {
protected:
    // The chat way: no service value, from the drawer.
    KMCSConversationLauncherChatTest() {
        configure(std::nullopt);
        place = placeOn(stage, Variant::Drawer);
    }
    // Answers the pending start with code 0 and group g-77, then drains and settles the client so
    // the scripted connect outcome has been acted on. convStatus is a JSON value so a string such
    // as "2" can be passed too.
    void answerStart(const char* token, boost::json::value convStatus = 2) {
        ASSERT_TRUE(stage.server->answer("misc/im/conversation/start",
                                         boost::json::object{{"code", 0}, {"group_id", "g-77"},
                                                             {"conv_status", convStatus}, {"token", token}}));
        stage.env.runUntilIdle();
        stage.settleClient();
    }
    std::shared_ptr<KMCSContactViewController> chat() const {
        // Null when the top screen is not the chat.
        return std::dynamic_pointer_cast<KMCSContactViewController>(stage.top());
    }

    ChatStage stage;
    Place place;
    sdk::MessagingClient& client = sdk::MessagingClient::shared();
};

// The window's root becomes a WatchedStack so each push records whether the indicator is still
// busy. A string conv status "2" must come out as 2, and the client must be disconnected once
// before connecting with the answered token.
TEST_F(KMCSConversationLauncherChatTest, AConnectedClientHidesTheIndicatorBeforeTheChatShows) {
    const auto stack = ui::make<WatchedStack>(ui::make<PlainScreen>());
    std::vector<bool> busyAtPush;
    stack->beforePush = [&] { busyAtPush.push_back(stage.busy()); };
    stage.window->setRootViewController(stack);
    stage.env.runUntilIdle();
    client.scriptConnect(Outcome::Connected);
    place.launcher->showCSViewController();
    EXPECT_TRUE(stage.busy());
    answerStart("tok-1", "2");
    EXPECT_EQ(busyAtPush, std::vector<bool>{false}) << "one push, with the indicator already gone";

    EXPECT_EQ(client.connectTokens(), std::vector<std::string>{"tok-1"});
    EXPECT_EQ(client.disconnectCount(), 1) << "disconnected before the connect";
    EXPECT_FALSE(stage.busy());
    EXPECT_FALSE(place.host->hud);
    const auto shown = std::dynamic_pointer_cast<KMCSContactViewController>(stack->topViewController());
    ASSERT_TRUE(shown) << stage.tester.tree();
    EXPECT_EQ(shown->groupId(), "g-77");
    EXPECT_EQ(shown->convStatus(), 2);
    EXPECT_TRUE(stage.toasts().empty());
}

// The test drops its last references to the host and the launcher before the answer arrives, and
// still expects the chat to open with conv status 0.
TEST_F(KMCSConversationLauncherChatTest, TheChatOpensAlsoWhenItsHostHasGone) {
    place.launcher->showCSViewController();
    auto launcher = place.launcher;
    place = {};   // the drawer and its launcher go
    launcher.reset();
    client.scriptConnect(Outcome::Connected);
    answerStart("tok-1", 0);
    ASSERT_TRUE(chat()) << stage.tester.tree();
    EXPECT_EQ(chat()->convStatus(), 0);
}

// Outcomes are consumed one per connect, in order. A rejected token sends a second start with
// reset_token "1", and a second rejection ends with a toast whose text differs from the plain
// failure's. Example: "rejected, then connected" sends two starts, connects with t0 then t1, shows
// the chat and no toast.
TEST(KMCSConversationLauncherTest, ConnectOutcomesEndTheLaunchAsTheyShould) {
    struct Case {
        const char* name;
        std::vector<Outcome> outcomes;
        std::vector<Pairs> starts;
        bool chatShown;
        std::vector<std::string> toasts;
    };
    const Pairs first{{"callcenter_source", "profile_center"}, {"reset_token", "0"}};
    const Pairs second{{"callcenter_source", "profile_center"}, {"reset_token", "1"}};
    const Case cases[] = {
        {"failed", {Outcome::Failed}, {first}, false, {"联接客服错误"}},
        {"rejected, then connected", {Outcome::TokenIncorrect, Outcome::Connected}, {first, second}, true, {}},
        {"rejected twice", {Outcome::TokenIncorrect, Outcome::TokenIncorrect}, {first, second}, false, {"连接客服错误"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatStage caseStage;
        configure(std::nullopt);
        auto casePlace = placeOn(caseStage, Variant::Drawer);
        auto& client = sdk::MessagingClient::shared();
        for (const auto outcome : c.outcomes) client.scriptConnect(outcome);
        casePlace.launcher->showCSViewController();
        const char* tokens[] = {"t0", "t1"};
        // One answer per scripted outcome, since each rejection is what sends the next start
        // request.
        for (std::size_t attempt = 0; attempt < c.outcomes.size(); ++attempt) {
            ASSERT_TRUE(caseStage.server->answer("misc/im/conversation/start",
                                                 boost::json::object{{"code", 0}, {"group_id", "g"}, {"conv_status", 1},
                                                                     {"token", tokens[attempt]}}));
            caseStage.env.runUntilIdle();
            caseStage.settleClient();
            if (attempt + 1 < c.outcomes.size()) {
                EXPECT_TRUE(caseStage.busy()) << "the indicator keeps showing";
            }
        }
        std::vector<Pairs> starts;
        for (const auto& sent : caseStage.server->requestsTo("misc/im/conversation/start"))
            starts.push_back(ChatStage::paramsOf(sent.request));
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(client.connectTokens().size(), c.outcomes.size());
        EXPECT_EQ(std::dynamic_pointer_cast<KMCSContactViewController>(caseStage.top()) != nullptr, c.chatShown);
        EXPECT_FALSE(caseStage.busy());
        EXPECT_EQ(caseStage.toasts(), c.toasts);
    }
}

// A non-zero code shows the server's message as the toast, a transport failure shows a fixed
// network toast; either way the indicator is gone and the client sees no connect and no
// disconnect.
TEST(KMCSConversationLauncherTest, ARefusedStartShowsTheServersMessageAndLeavesTheClientAlone) {
    struct Case { const char* name; bool transportFails; const char* toast; };
    const Case cases[] = {
        {"refused", false, "客服忙"},
        {"no connection", true, "网络错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatStage caseStage;
        configure(std::nullopt);
        auto casePlace = placeOn(caseStage, Variant::Detail);
        auto& client = sdk::MessagingClient::shared();
        casePlace.launcher->showCSViewController();
        if (c.transportFails)
            ASSERT_TRUE(caseStage.server->fail("misc/im/conversation/start"));
        else
            ASSERT_TRUE(caseStage.server->answer("misc/im/conversation/start",
                                                 boost::json::object{{"code", 3001}, {"message", c.toast}}));
        caseStage.env.runUntilIdle();
        caseStage.settleClient();
        EXPECT_FALSE(casePlace.host->hud);
        EXPECT_EQ(caseStage.toasts(), std::vector<std::string>{c.toast});
        EXPECT_TRUE(client.connectTokens().empty());
        EXPECT_EQ(client.disconnectCount(), 0);
    }
}

// Only the host is released; the launcher stays held by the fixture. After the rejection no retry
// start is sent and no toast appears.
TEST_F(KMCSConversationLauncherChatTest, ARejectedTokenAfterTheHostHasGoneStartsNoSecondAttempt) {
    client.scriptConnect(Outcome::TokenIncorrect);
    place.launcher->showCSViewController();
    place.host.reset();
    answerStart("tok-1");
    EXPECT_EQ(stage.server->requestsTo("misc/im/conversation/start").size(), 1u);
    EXPECT_TRUE(stage.toasts().empty());
}

}  // namespace
