/*
 * Tests the log-in screen, which asks for a text-message code, offers a voice call or a reverse
 * text when the code does not arrive, and closes by posting the login notification. The fixture
 * presents it over the home stack. At each notification it records whether the shared and stored
 * profiles are logged in and how far the screen has got in disappearing. Count-downs tick once at
 * the start and then every second, and the not-received entry appears at the fifteenth tick. After
 * a sent text the screen retries log-in with the long code every five seconds, at most four times.
 */
#include "account/KMLoginViewController.h"

#include <gtest/gtest.h>

#include "KMKit/KMUserProfileModel.h"
#include "account/KMChangePhoneNotLoginViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/device/SmsComposer.h"
#include "platform/ui/Application.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using accounttest::Pairs;
using harness::into;
using harness::text;
using harness::textMatching;

constexpr const char* kLoginCodeRoute = "third_party/api/vcode/send";
constexpr const char* kVoiceRoute = "third_party/api/vcode/send_yy";
constexpr const char* kLoginRoute = "third_party/api/vcode/validate";
constexpr const char* kNumber = "13800000000";

// What a receiver of "userislogin" saw when it was told.
struct Closing {
    bool isLogin;        // the shared profile
    bool storedIsLogin;  // the profile's stored copy
    ui::ViewController::AppearState screenState;
};

class LoginScreenTest : public accounttest::AccountScreenTest {
protected:
    LoginScreenTest() {
        // A fresh stored copy is loaded inside the callback, to tell whether the profile was saved
        // before the notification and not merely marked in memory.
        base::NotificationCenter::defaultCenter().addObserver(this, kUserIsLoginNotification, [this](const auto&) {
            KMUserProfileModel stored;
            stored.load();
            closings.push_back({KMUserProfileModel::sharedModel()->isLogin, stored.isLogin,
                                login ? login->appearState() : ui::ViewController::AppearState::Disappeared});
        });
        KMLoginViewController::goLoginViewController();
        env.advance(1);
        // The screen is presented over home, so it is fetched back from there.
        login = std::dynamic_pointer_cast<KMLoginViewController>(app->home->presentedViewController());
        EXPECT_TRUE(login) << tester.tree();
    }
    // The observer captures this, so it must be removed before the fixture is destroyed.
    ~LoginScreenTest() override { base::NotificationCenter::defaultCenter().removeObserver(this); }

    // Opens a new log-in screen over the home stack, as the home shell does.
    void open() {
        KMLoginViewController::goLoginViewController();
        env.advance(1);
        login = std::dynamic_pointer_cast<KMLoginViewController>(app->home->presentedViewController());
        ASSERT_TRUE(login) << tester.tree();
    }
    // Cancels the shown screen and opens a new one.
    void reopen() {
        // Cancelling stops the screen's timers. Ten seconds let the dismissal and any toast finish
        // before a fresh screen opens.
        login->cancelLogin();
        env.advance(10);
        open();
    }
    void typeNumber(const std::string& number = kNumber) { ASSERT_TRUE(tester.type(number, into("请输入手机号"))); }
    // Asks for a code and answers it with the code, the count-down and the ways round.
    void getCode(boost::json::object answerJson) {
        ASSERT_TRUE(tester.tap(text("获取验证码"))) << tester.lastError() << tester.tree();
        answer(kLoginCodeRoute, answerJson);
    }
    // The screen's view members are weak pointers, so each read locks them.
    std::string countdownText() const { return login->countDownLabel.lock()->text(); }
    bool countdownShows() const { return !login->countDownLabel.lock()->hidden; }
    bool codeButtonReady() const {
        const auto button = login->verifyCodeButton.lock();
        // Ready needs both the button enabled and its container at alpha 1.
        return button->isEnabled() && button->superview()->alpha() == 1.0;
    }
    bool unReceiverShows() const { return !login->unReceiverButton.lock()->hidden; }
    // Answers with a long code and an SMS number, waits for "not received" and sends the SMS.
    void sendTheSms() {
        typeNumber();
        getCode({{"code", 0}, {"ttl", 60}, {"long_code", "L123"}, {"sms_num", "10690000"}, {"sms_content", "JT 42"}});
        // Fourteen seconds after the starting tick is the fifteenth tick, when the not-received
        // entry appears.
        env.advance(14);
        ASSERT_TRUE(tester.tap(text("收不到验证码？"))) << tester.tree();
        ASSERT_TRUE(tester.tap(text("通过短信获取验证码"))) << tester.tree();
        env.advance(1);
        auto composer = device::SmsComposer::shown();
        ASSERT_TRUE(composer);
        composer->finish(device::MessageComposeResult::Sent);
        env.advance(1);
    }

    std::shared_ptr<KMLoginViewController> login;
    std::vector<Closing> closings;
};

// Same outcome table as the signed-in screen, but the request carries only the number, and the
// button is disabled as soon as the request opens.
TEST_F(LoginScreenTest, CodeAnswersDecideWhetherTheCountdownStarts) {
    struct Case {
        const char* name;
        bool transportFails;
        int code;
        const char* message;
        bool countdown;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"sent", false, 0, "", true, {}},
        {"sent a moment ago", false, 60004, "验证码已发送", true, {}},
        {"refused with a message", false, 1001, "手机号错误", false, {"手机号错误"}},
        {"refused without a message", false, 1001, "", false, {"NetworkFailed"}},
        {"no connection", true, 0, "", false, {"网络错误"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        typeNumber();
        ASSERT_TRUE(tester.tap(text("获取验证码")));
        EXPECT_TRUE(busy());
        EXPECT_FALSE(login->verifyCodeButton.lock()->isEnabled()) << "requesting";
        EXPECT_EQ(lastParams(kLoginCodeRoute), (Pairs{{"mobile", kNumber}}));
        if (c.transportFails) {
            fail(kLoginCodeRoute);
        } else {
            answer(kLoginCodeRoute, {{"code", c.code}, {"message", c.message}, {"ttl", 60}});
        }
        EXPECT_FALSE(busy());
        EXPECT_EQ(countdownShows(), c.countdown) << tester.tree();
        EXPECT_EQ(login->isWaitingVerfyCode, c.countdown);
        EXPECT_EQ(codeButtonReady(), !c.countdown);
        EXPECT_EQ(login->verifyCodeField.lock()->isFirstResponder(), c.countdown);
        EXPECT_EQ(toasts(), c.toasts);
    }
}

// Only the length is checked, and anything over ten characters passes, letters included. A refused
// number is caught on both taps, giving two identical toasts and no request to either route.
TEST_F(LoginScreenTest, NumbersOfTenCharactersOrFewerAreRefusedAndAnyLongerTextIsAccepted) {
    struct Case {
        const char* name;
        const char* number;
        bool accepted;
    };
    const Case cases[] = {
        {"ten digits", "1380000000", false},
        {"eleven digits", "13800000000", true},
        {"eleven letters", "abcdefghijk", true},
        {"twenty digits", "13800000000138000000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        typeNumber(c.number);
        const std::size_t codes = sentCount(kLoginCodeRoute);
        const std::size_t logins = sentCount(kLoginRoute);
        ASSERT_TRUE(tester.tap(text("获取验证码")));
        EXPECT_EQ(sentCount(kLoginCodeRoute), codes + (c.accepted ? 1 : 0));
        if (c.accepted) answer(kLoginCodeRoute, {{"code", 0}, {"ttl", 60}});
        ASSERT_TRUE(tester.type("1234", into("请输入验证码")));
        ASSERT_TRUE(tester.tap(login->loginButton.lock()));
        EXPECT_EQ(sentCount(kLoginRoute), logins + (c.accepted ? 1 : 0));
        const std::vector<std::string> refused = {"手机号码错误", "手机号码错误"};
        EXPECT_EQ(toasts(), c.accepted ? std::vector<std::string>{} : refused);
        env.advance(5);
    }
}

TEST_F(LoginScreenTest, TheButtonsFollowTheFields) {
    const auto loginButton = login->loginButton.lock();
    EXPECT_FALSE(codeButtonReady());
    EXPECT_FALSE(loginButton->isEnabled());
    // A disabled log-in button is drawn at half opacity.
    EXPECT_EQ(loginButton->alpha(), 0.5);

    typeNumber("1");
    EXPECT_TRUE(codeButtonReady()) << "any number text enables the code button; the rule is checked on tap";
    EXPECT_FALSE(loginButton->isEnabled());

    ASSERT_TRUE(tester.type("9", into("请输入验证码")));
    EXPECT_TRUE(loginButton->isEnabled());
    EXPECT_EQ(loginButton->alpha(), 1.0);

    // A number one character long passes the field gate but fails the length check on tap.
    ASSERT_TRUE(tester.tap(login->loginButton.lock()));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"手机号码错误"}));
}

TEST_F(LoginScreenTest, ACountdownShowsTheTruncatedSecondsLeftAndThenMakesTheButtonReady) {
    typeNumber();
    getCode({{"code", 0}, {"ttl", 60}});
    // No time passes on the virtual clock between the answer and the first tick, so the first
    // value is the whole ttl; 0 shows at 60 s and the count-down ends at the tick after it.
    EXPECT_EQ(countdownText(), "(60)");
    EXPECT_FALSE(codeButtonReady());
    env.advance(1);
    EXPECT_EQ(countdownText(), "(59)");
    env.advance(59);
    EXPECT_EQ(countdownText(), "(0)");
    EXPECT_TRUE(countdownShows());
    env.advance(1);
    EXPECT_FALSE(countdownShows());
    EXPECT_FALSE(login->isWaitingVerfyCode);
    EXPECT_TRUE(codeButtonReady());
}

// A ttl of 0 still shows (0) from the starting tick and ends only at the next tick, a second
// later.
TEST_F(LoginScreenTest, ACountdownOfZeroShowsZeroForOneSecond) {
    typeNumber();
    getCode({{"code", 0}, {"ttl", 0}});
    EXPECT_EQ(countdownText(), "(0)");
    EXPECT_FALSE(codeButtonReady());
    env.advance(1);
    EXPECT_TRUE(codeButtonReady());
    EXPECT_FALSE(countdownShows());
}

// Ticks are counted per count-down. A ttl of 10 ends 11 s in, at its twelfth tick, before reaching
// the fifteenth. The next count-down restarts the count, so 13 s in is its fourteenth tick and 14
// s in its fifteenth.
TEST_F(LoginScreenTest, NotReceivedAppearsAtTheFifteenthTickOfOneCountdown) {
    typeNumber();
    getCode({{"code", 0}, {"ttl", 10}});
    env.advance(12);
    EXPECT_TRUE(codeButtonReady());
    EXPECT_FALSE(unReceiverShows()) << "a count-down that ends before its fifteenth tick never shows it";

    ASSERT_TRUE(tester.tap(text("获取验证码")));
    answer(kLoginCodeRoute, {{"code", 0}, {"ttl", 60}});
    env.advance(13);
    EXPECT_FALSE(unReceiverShows()) << "the next count-down counts its ticks from 0: this is the 14th";
    env.advance(1);
    EXPECT_TRUE(unReceiverShows());
    env.advance(60);
    EXPECT_TRUE(unReceiverShows()) << "it stays once shown";
}

// On success the profile is marked and stored and the dismissal begins, all before the one
// notification. A later close posts nothing more.
TEST_F(LoginScreenTest, ALogInClosesTheScreenAfterMarkingAndStoringTheProfile) {
    typeNumber();
    ASSERT_TRUE(tester.type("1234", into("请输入验证码")));
    ASSERT_TRUE(tester.tap(login->loginButton.lock()));
    EXPECT_EQ(lastParams(kLoginRoute), (Pairs{{"mobile", kNumber}, {"vc", "1234"}}));
    EXPECT_TRUE(busy());
    answer(kLoginRoute, {{"code", 0}, {"profile", {{"mobile", kNumber}, {"name", "张三"}}}});

    ASSERT_EQ(closings.size(), 1u);
    EXPECT_TRUE(closings[0].isLogin);
    EXPECT_TRUE(closings[0].storedIsLogin) << "stored before the notification";
    EXPECT_EQ(closings[0].screenState, ui::ViewController::AppearState::Disappearing) << "closing before the notification";
    env.advance(1);
    EXPECT_EQ(app->home->presentedViewController(), nullptr);
    EXPECT_EQ(KMUserProfileModel::sharedModel()->name, "张三");
    EXPECT_FALSE(busy());

    login->outLoginViewController();
    EXPECT_EQ(closings.size(), 1u) << "posted once per screen";
}

// A refusal keeps the screen and the logged-out profile, toasting the message, or NetworkFailed
// for an empty one.
TEST_F(LoginScreenTest, ARefusedLogInStaysWithItsMessage) {
    struct Case {
        const char* message;
        const char* toast;
    };
    for (const auto& c : {Case{"验证码不正确", "验证码不正确"}, Case{"", "NetworkFailed"}}) {
        SCOPED_TRACE(c.toast);
        reopen();
        typeNumber();
        ASSERT_TRUE(tester.type("1234", into("请输入验证码")));
        ASSERT_TRUE(tester.tap(login->loginButton.lock()));
        answer(kLoginRoute, {{"code", 20001}, {"message", c.message}});
        EXPECT_EQ(toasts(), (std::vector<std::string>{c.toast}));
        EXPECT_FALSE(busy());
        EXPECT_FALSE(KMUserProfileModel::sharedModel()->isLogin);
        EXPECT_EQ(app->home->presentedViewController(), login);
        env.advance(5);
    }
}

// Cancel posts synchronously, with both the shared and the stored profile still logged out.
TEST_F(LoginScreenTest, CancelPostsTheNotificationWithTheProfileStillLoggedOut) {
    ASSERT_TRUE(tester.tap(text("取消"))) << tester.tree();
    ASSERT_EQ(closings.size(), 1u);
    EXPECT_FALSE(closings[0].isLogin);
    EXPECT_FALSE(closings[0].storedIsLogin);
    env.advance(1);
    EXPECT_EQ(app->home->presentedViewController(), nullptr);
}

// An excode with no long code makes the voice call the only way, so the not-received entry opens
// its confirmation directly, and cancelling it sends nothing. On success the excode goes back as
// text, the server message is toasted, and the count-down ends at once with the code field
// focused.
TEST_F(LoginScreenTest, AVoiceCallThatSucceedsEndsTheCountdownAtOnce) {
    typeNumber();
    getCode({{"code", 0}, {"ttl", 60}, {"excode", 77}});
    env.advance(14);
    ASSERT_TRUE(tester.tap(text("收不到验证码？")));
    EXPECT_FALSE(tester.has(text("通过短信获取验证码"))) << "without a long code the call is the only way";
    ASSERT_TRUE(tester.has(text("验证码将以电话形式通知您，请注意接听"))) << tester.tree();
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_EQ(server->openCount(kVoiceRoute), 0u);
    env.advance(1);

    ASSERT_TRUE(tester.tap(text("收不到验证码？")));
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_TRUE(busy());
    EXPECT_EQ(lastParams(kVoiceRoute), (Pairs{{"mobile", kNumber}, {"excode", "77"}}));
    answer(kVoiceRoute, {{"code", 0}, {"message", "请注意接听来电"}});
    EXPECT_FALSE(busy());
    EXPECT_EQ(toasts(), (std::vector<std::string>{"请注意接听来电"}));
    EXPECT_TRUE(codeButtonReady()) << "a new code may be asked for at once";
    EXPECT_FALSE(countdownShows());
    EXPECT_TRUE(login->verifyCodeField.lock()->isFirstResponder());
}

// With a long code the entry first offers a choice. A refused call toasts the fallback text, and
// the count-down keeps running.
TEST_F(LoginScreenTest, ARefusedVoiceCallLeavesTheCountdownRunning) {
    typeNumber();
    getCode({{"code", 0}, {"ttl", 60}, {"long_code", "L123"}});
    env.advance(14);
    ASSERT_TRUE(tester.tap(text("收不到验证码？")));
    ASSERT_TRUE(tester.tap(text("通过电话获取验证码"))) << tester.tree();
    ASSERT_TRUE(tapAlertButton("确定")) << tester.tree();
    answer(kVoiceRoute, {{"code", 3}, {"message", ""}});
    EXPECT_EQ(toasts(), (std::vector<std::string>{"NetworkFailed"}));
    EXPECT_TRUE(countdownShows());
    EXPECT_FALSE(codeButtonReady());
}

// The composer is addressed to sms_num with sms_content as its body, and it is dismissed whatever
// the result. Only Sent puts the long code in the code field, raises the indicator and, 5 s later,
// sends the first automatic log-in.
TEST_F(LoginScreenTest, OnlyASentMessageStartsTheAutomaticLogIn) {
    using Result = device::MessageComposeResult;
    for (const Result result : {Result::Cancelled, Result::Failed, Result::Sent}) {
        SCOPED_TRACE(static_cast<int>(result));
        reopen();
        typeNumber();
        getCode({{"code", 0}, {"ttl", 60}, {"long_code", "L123"}, {"sms_num", "10690000"}, {"sms_content", "JT 42"}});
        env.advance(14);
        ASSERT_TRUE(tester.tap(text("收不到验证码？")));
        ASSERT_TRUE(tester.tap(text("通过短信获取验证码")));
        env.advance(1);
        auto composer = device::SmsComposer::shown();
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->recipients, (std::vector<std::string>{"10690000"}));
        EXPECT_EQ(composer->body, "JT 42");
        composer->finish(result);
        env.advance(1);
        EXPECT_EQ(login->presentedViewController(), nullptr) << "the composer is dismissed in every case";
        const bool sent = result == Result::Sent;
        EXPECT_EQ(login->verifyCodeField.lock()->text(), sent ? "L123" : "");
        EXPECT_EQ(busy(), sent);
        env.advance(5);
        EXPECT_EQ(sentCount(kLoginRoute), sent ? 1u : 0u);
    }
}

// Attempts come 5 s apart with one open at a time, and refusals stay silent. The indicator is down
// from the fourth attempt on, and 30 s more bring no fifth.
TEST_F(LoginScreenTest, TheAutomaticLogInTriesFourTimesWithoutToasts) {
    sendTheSms();
    ASSERT_TRUE(busy());
    for (int attempt = 1; attempt <= 4; ++attempt) {
        SCOPED_TRACE(attempt);
        env.advance(5);
        ASSERT_EQ(server->openCount(kLoginRoute), 1u);
        EXPECT_EQ(lastParams(kLoginRoute), (Pairs{{"mobile", kNumber}, {"vc", "L123"}}));
        EXPECT_EQ(busy(), attempt < 4) << "the indicator hides at the fourth attempt";
        answer(kLoginRoute, {{"code", 20001}, {"message", "验证码错误"}});
        EXPECT_TRUE(toasts().empty());
    }
    env.advance(30);
    EXPECT_EQ(sentCount(kLoginRoute), 4u);
    EXPECT_TRUE(closings.empty());
}

// A success on the second attempt logs in, posts once and stops the series at two requests.
TEST_F(LoginScreenTest, AnAutomaticAttemptThatSucceedsLogsInAndEndsTheSeries) {
    sendTheSms();
    env.advance(5);
    answer(kLoginRoute, {{"code", 20001}});
    env.advance(5);
    answer(kLoginRoute, {{"code", 0}});
    ASSERT_EQ(closings.size(), 1u);
    EXPECT_TRUE(closings[0].isLogin);
    env.advance(30);
    EXPECT_EQ(sentCount(kLoginRoute), 2u);
}

// Cancelling mid-attempt stops the series. The late success neither logs in nor posts, so cancel's
// own notification is the only one.
TEST_F(LoginScreenTest, ClosingStopsTheTimersAndALateAnswerLogsNobodyIn) {
    sendTheSms();
    env.advance(5);
    ASSERT_EQ(server->openCount(kLoginRoute), 1u);
    login->cancelLogin();
    answer(kLoginRoute, {{"code", 0}});
    env.advance(60);
    EXPECT_EQ(sentCount(kLoginRoute), 1u) << "no attempt after the screen closed";
    EXPECT_FALSE(KMUserProfileModel::sharedModel()->isLogin);
    ASSERT_EQ(closings.size(), 1u);
    EXPECT_FALSE(closings[0].isLogin);

    std::weak_ptr<KMLoginViewController> gone = login;
    // Dropping the test's last reference must free the screen, which shows that no pending timer
    // keeps it alive.
    login.reset();
    EXPECT_TRUE(gone.expired()) << "no timer keeps the closed screen";
}

// Either a device that cannot text or an empty sms_num gets a toast instead of a composer.
TEST_F(LoginScreenTest, TheTextMessageWayNeedsADeviceThatTextsAndANumberToTextTo) {
    struct Case {
        const char* name;
        bool canSend;
        const char* smsNumber;
        const char* toast;
    };
    const Case cases[] = {
        {"the device cannot text", false, "10690000", "您手机不支持发送短信！"},
        {"the answer has no number", true, "", "NetworkFailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        device::SmsComposer::setCanSendText(c.canSend);
        typeNumber();
        getCode({{"code", 0}, {"ttl", 60}, {"long_code", "L123"}, {"sms_num", c.smsNumber}});
        env.advance(14);
        ASSERT_TRUE(tester.tap(text("收不到验证码？")));
        ASSERT_TRUE(tester.tap(text("通过短信获取验证码")));
        EXPECT_EQ(toasts(), (std::vector<std::string>{c.toast}));
        env.advance(1);
        EXPECT_EQ(login->presentedViewController(), nullptr);
    }
}

// While a field is edited, the content moves up until the room below the log-in button reaches
// kRoomBelowLoginButton. With a gap of 60 and a room of 100, y becomes -40. Tapping outside the
// fields ends editing and returns y to 0.
TEST_F(LoginScreenTest, EditingRaisesTheFormAndTappingBesideTheFieldsLowersIt) {
    const auto content = login->contentView.lock();
    const auto button = login->loginButton.lock()->frame();
    const double gap = content->frame().height() - (button.y() + button.height());
    ASSERT_LT(gap, KMLoginViewController::kRoomBelowLoginButton) << "the layout leaves less room than the rule allows";
    EXPECT_TRUE(login->phoneNumberField.lock()->isFirstResponder()) << "an empty number field takes the focus";
    EXPECT_EQ(content->frame().y(), gap - KMLoginViewController::kRoomBelowLoginButton);

    ASSERT_TRUE(tester.tap(login->promiseLabel.lock()));
    EXPECT_EQ(content->frame().y(), 0);
    EXPECT_FALSE(login->phoneNumberField.lock()->isFirstResponder());
}

// The link presents a navigation stack whose top screen is the signed-out phone-change form.
TEST_F(LoginScreenTest, TheLinkOpensThePhoneChangeInItsOwnStack) {
    ASSERT_TRUE(tester.tap(text("手机账号修改")));
    env.advance(1);
    const auto stack = std::dynamic_pointer_cast<ui::NavigationController>(login->presentedViewController());
    ASSERT_TRUE(stack);
    EXPECT_TRUE(std::dynamic_pointer_cast<KMChangePhoneNotLoginViewController>(stack->topViewController()));
    EXPECT_TRUE(tester.has(text("信息验证"))) << tester.tree();
}

// Closing while the phone-change stack is still up dismisses both, and the notification is posted
// once.
TEST_F(LoginScreenTest, ClosingAlsoClosesThePhoneChangeItShows) {
    ASSERT_TRUE(tester.tap(text("手机账号修改")));
    env.advance(1);
    ASSERT_TRUE(login->presentedViewController());
    login->outLoginViewController();
    env.advance(1);
    EXPECT_EQ(app->home->presentedViewController(), nullptr) << tester.tree();
    EXPECT_EQ(closings.size(), 1u);
}

// Runs without the fixture. A window whose root is a plain screen, not a navigation stack, gets
// the log-in screen as its new root. Cancelling then still posts, but the log-in screen stays as
// root.
TEST(LoginEntryTest, WithoutANavigationRootTheScreenBecomesTheRoot) {
    // This test owns its task environment because it runs outside the fixture.
    testsupport::TaskEnvironment env;
    auto window = ui::make<ui::Window>();
    window->setRootViewController(ui::make<ui::ViewController>());
    window->makeKeyAndVisible();
    KMLoginViewController::goLoginViewController();
    env.advance(1);
    const auto root = std::dynamic_pointer_cast<KMLoginViewController>(window->rootViewController());
    ASSERT_TRUE(root);

    int posted = 0;
    base::NotificationCenter::defaultCenter().addObserver(&posted, kUserIsLoginNotification,
                                                          [&](const auto&) { ++posted; });
    root->cancelLogin();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(window->rootViewController(), root) << "nothing lies beneath it to return to";
    base::NotificationCenter::defaultCenter().removeObserver(&posted);
}

}  // namespace
