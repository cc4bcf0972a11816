/*
 * Exercises the signed-in phone-change screen, pushed onto the app's navigation stack, against two
 * routes: one sends a code to the new number and one makes the change. The code button needs both
 * number fields filled, and the submit button also needs a code. Lengths are checked only when a
 * button fires. A successful code answer starts a count-down driven by the shared clock's uptime.
 * Answers that arrive after the screen has left start no count-down and pop nothing.
 */
#include "account/KMChangeUserPhoneViewController.h"

#include <gtest/gtest.h>

#include "KMKit/KMUserProfileModel.h"
#include "platform/base/Clock.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using accounttest::Pairs;
using harness::into;
using harness::text;

constexpr const char* kCodeRoute = "third_party/api/vcode/send";
constexpr const char* kChangeRoute = "third_party/api/modify/mobile/authed";
constexpr const char* kOld = "13800000000";
constexpr const char* kNew = "13900000000";

class ChangeUserPhoneTest : public accounttest::AccountScreenTest {
protected:
    ChangeUserPhoneTest() { push(screen); }

    // ASSERT inside this helper returns only from the helper, so a failed type lets the calling
    // test continue. An empty code leaves the code field untouched.
    void fill(const std::string& oldNumber, const std::string& newNumber, const std::string& code = "") {
        ASSERT_TRUE(tester.type(oldNumber, into("请输入手机号")));
        ASSERT_TRUE(tester.type(newNumber, into("请输入未在洁途注册的手机号")));
        if (!code.empty()) {
            ASSERT_TRUE(tester.type(code, into("新手机短信验证码")));
        }
    }
    std::string codeTitle() const { return screen->sendCode->currentTitle(); }

    std::shared_ptr<KMChangeUserPhoneViewController> screen = KMChangeUserPhoneViewController::create();
};

// A single character is enough to enable a button, because the eleven-character rule waits for the
// tap.
TEST_F(ChangeUserPhoneTest, TheButtonsWaitForTheFields) {
    EXPECT_FALSE(screen->sendCode->isEnabled());
    EXPECT_FALSE(screen->sendButton->isEnabled());
    EXPECT_TRUE(screen->phone->phoneNumber->isFirstResponder());

    ASSERT_TRUE(tester.type("1", into("请输入手机号")));
    EXPECT_FALSE(screen->sendCode->isEnabled());
    ASSERT_TRUE(tester.type("2", into("请输入未在洁途注册的手机号")));
    EXPECT_TRUE(screen->sendCode->isEnabled());
    EXPECT_FALSE(screen->sendButton->isEnabled());
    ASSERT_TRUE(tester.type("3", into("新手机短信验证码")));
    EXPECT_TRUE(screen->sendButton->isEnabled());
}

TEST_F(ChangeUserPhoneTest, AShortNewNumberGetsNoCodeAndDisablesTheButtonUntilTheNextEdit) {
    fill(kOld, "1390000000");
    ASSERT_TRUE(tester.tap(text("发送验证码")));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"新手机号码输入不正确，请重新输入"}));
    EXPECT_EQ(sentCount(kCodeRoute), 0u);
    EXPECT_FALSE(screen->sendCode->isEnabled());
    EXPECT_FALSE(screen->isWaitingVerfyCode);
    // into() finds the new number field by its current text. The next edit re-enables the code
    // button that the refusal disabled.
    ASSERT_TRUE(tester.type("0", into("1390000000")));
    EXPECT_TRUE(screen->sendCode->isEnabled());
}

// Codes 0 and 60004 both start the count-down, whose title shows the ttl of 3 at once. A refusal
// toasts its message, or NetworkFailed when the message is empty.
TEST_F(ChangeUserPhoneTest, CodeAnswersDecideWhetherTheCountdownStarts) {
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
        {"sent a moment ago", false, 60004, "", true, {}},
        {"refused with a message", false, 1002, "该手机号已注册", false, {"该手机号已注册"}},
        {"refused without a message", false, 1002, "", false, {"NetworkFailed"}},
        {"no connection", true, 0, "", false, {"网络错误"}},
    };
    fill(kOld, kNew);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tester.tap(text("发送验证码"))) << tester.tree();
        EXPECT_TRUE(busy());
        // The new number goes as mobile, with type 1 and the old number as origin_mobile.
        EXPECT_EQ(lastParams(kCodeRoute), (Pairs{{"mobile", kNew}, {"type", "1"}, {"origin_mobile", kOld}}));
        if (c.transportFails) {
            fail(kCodeRoute);
        } else {
            answer(kCodeRoute, {{"code", c.code}, {"message", c.message}, {"ttl", 3}});
        }
        EXPECT_FALSE(busy());
        EXPECT_EQ(codeTitle(), c.countdown ? "3秒后重发" : "发送验证码");
        EXPECT_EQ(screen->sendCode->isEnabled(), !c.countdown);
        EXPECT_EQ(screen->codeTextField->isFirstResponder(), c.countdown);
        EXPECT_EQ(toasts(), c.toasts);
        // Five seconds outlast the 3-second count-down and the toasts. The title is then reset to
        // its first text so that the next case's tap can find the button by it.
        env.advance(5);
        screen->sendCode->setTitle("发送验证码");
        screen->view()->endEditing(true);
    }
}

// The count-down ticks once as it starts and then every second, showing ttl minus elapsed seconds:
// 60 at once, 1 after 59 s, and the resend title at 60 s. A ttl of 0 therefore ends at the
// starting tick.
TEST_F(ChangeUserPhoneTest, TheCountdownEndsWhenNothingIsLeft) {
    fill(kOld, kNew);
    ASSERT_TRUE(tester.tap(text("发送验证码")));
    answer(kCodeRoute, {{"code", 0}, {"ttl", 60}});
    EXPECT_EQ(codeTitle(), "60秒后重发");
    env.advance(59);
    EXPECT_EQ(codeTitle(), "1秒后重发");
    EXPECT_FALSE(screen->sendCode->isEnabled());
    env.advance(1);
    EXPECT_EQ(codeTitle(), "重发验证码");
    EXPECT_TRUE(screen->sendCode->isEnabled());

    ASSERT_TRUE(tester.tap(text("重发验证码")));
    answer(kCodeRoute, {{"code", 0}, {"ttl", 0}});
    EXPECT_EQ(codeTitle(), "重发验证码") << "a ttl of 0 ends at its first tick";
    EXPECT_TRUE(screen->sendCode->isEnabled());
}

// The remaining time comes from the shared clock's uptime, not from counting ticks. Being 300 s
// past a 60 s ttl leaves nothing, so the next tick ends the count-down.
TEST_F(ChangeUserPhoneTest, ALateTimerThatFindsTheTimeGoneEndsTheCountdownAtThatTick) {
    fill(kOld, kNew);
    ASSERT_TRUE(tester.tap(text("发送验证码")));
    answer(kCodeRoute, {{"code", 0}, {"ttl", 60}});
    // As after a while in the background: the timer fires once, late.
    base::Clock::shared().setUptime(base::Clock::shared().uptime() + 300);
    env.advance(1);
    EXPECT_EQ(codeTitle(), "重发验证码");
    EXPECT_TRUE(screen->sendCode->isEnabled());
}

// Calls buttonClick directly because the submit button stays disabled while the code is empty.
// Only the first failing check toasts, so two short numbers report just the old one.
TEST_F(ChangeUserPhoneTest, SubmittingChecksTheFieldsInOrder) {
    struct Case {
        const char* name;
        const char* oldNumber;
        const char* newNumber;
        const char* code;
        const char* toast;
    };
    const Case cases[] = {
        {"short old and new numbers", "1380000000", "1390000000", "", "原手机号码输入不正确，请重新输入"},
        {"short new number", kOld, "1390000000", "", "新手机号码输入不正确，请重新输入"},
        {"no code", kOld, kNew, "", "验证码错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->phone->phoneNumber->setText(c.oldNumber);
        screen->changedPhone->phoneNumber->setText(c.newNumber);
        screen->codeTextField->setText(c.code);
        screen->buttonClick(*screen->sendButton);
        EXPECT_EQ(toasts(), (std::vector<std::string>{c.toast}));
        EXPECT_EQ(sentCount(kChangeRoute), 0u);
        // Lets the toast expire so the next case sees only its own.
        env.advance(5);
    }
}

TEST_F(ChangeUserPhoneTest, ASuccessfulChangeRefreshesTheProfileAndGoesBack) {
    fill(kOld, kNew, "4321");
    ASSERT_TRUE(tester.tap(text("提交")));
    EXPECT_TRUE(busy());
    EXPECT_EQ(lastParams(kChangeRoute), (Pairs{{"origin_mobile", kOld}, {"new_mobile", kNew}, {"vc", "4321"}}));
    answer(kChangeRoute, {{"code", 0}, {"profile", {{"mobile", kNew}}}});
    EXPECT_EQ(toasts(), (std::vector<std::string>{"手机号修改成功"}));
    // The stored number is masked, keeping its first three and last four digits.
    EXPECT_EQ(KMUserProfileModel::sharedModel()->mobile, "139****0000");
    env.advance(1);
    EXPECT_EQ(app->navigation->topViewController(), app->home);
}

TEST_F(ChangeUserPhoneTest, ARefusedChangeStaysWithItsMessage) {
    fill(kOld, kNew, "4321");
    ASSERT_TRUE(tester.tap(text("提交")));
    // An empty message falls back to the NetworkFailed toast.
    answer(kChangeRoute, {{"code", 1003}, {"message", ""}});
    EXPECT_EQ(toasts(), (std::vector<std::string>{"NetworkFailed"}));
    EXPECT_FALSE(busy());
    EXPECT_EQ(app->navigation->topViewController(), screen);
}

// Both requests are open when the screen is popped and another is pushed. The code answer then
// starts no count-down, and the change answer still toasts success but pops nothing.
TEST_F(ChangeUserPhoneTest, AnswersAfterTheScreenLeftChangeNoScreenButTheChangeIsStillTold) {
    fill(kOld, kNew, "4321");
    ASSERT_TRUE(tester.tap(text("发送验证码")));
    screen->buttonClick(*screen->sendButton);   // the loading indicator takes taps meanwhile
    auto other = ui::make<ui::ViewController>();
    ASSERT_TRUE(tester.back());
    env.advance(1);
    app->navigation->pushViewController(other, false);

    answer(kCodeRoute, {{"code", 0}, {"ttl", 60}});
    EXPECT_EQ(codeTitle(), "发送验证码") << "no count-down on a screen that has left";
    answer(kChangeRoute, {{"code", 0}});
    EXPECT_EQ(toasts(), (std::vector<std::string>{"手机号修改成功"}));
    env.advance(1);
    EXPECT_EQ(app->navigation->topViewController(), other) << "nothing is popped";
}

}  // namespace
