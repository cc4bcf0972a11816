/*
 * Tests for the text-only notice that KMToast shows over the key window's topmost view. A test
 * screen is shown first, and time is driven through the task environment. That lets each case
 * check both when a notice hides and when it leaves the view tree. The cases cover the length rule
 * for display time, placement over a presented screen, centring, showing nothing when there is no
 * key window, two notices stacking, and touches passing through a notice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMToast.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressIndicator.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KMToastTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();

    // The notices on a view, bottom first.
    static std::vector<std::shared_ptr<ui::ProgressIndicator>> noticesOn(const ui::View& host) {
        return kmuitest::indicatorsOn(host);
    }
};

// Display time depends on the text's length in UTF-16 code units, not on characters. An emoji
// outside the basic plane counts as two units. So eight characters plus an emoji make 10 units and
// 1.5 s, while nine plus an emoji make 11 units and 3.0 s. Empty or missing text still shows a box
// for 1.5 s.
TEST_F(KMToastTest, ANoticeStaysLongerFromElevenUtf16Units) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        double shownFor;
    };
    const Case cases[] = {
        {"ten Chinese characters", "一二三四五六七八九十", 1.5},
        {"eleven Chinese characters", "一二三四五六七八九十一", 3.0},
        {"eight characters and an emoji make ten units", "一二三四五六七八😀", 1.5},
        {"ten characters with an emoji make eleven units", "一二三四五六七八九😀", 3.0},
        {"ten latin letters", "abcdefghij", 1.5},
        {"empty text still shows a box", "", 1.5},
        {"no text counts as empty", std::nullopt, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KMToast::showHUDWithText(c.text);
        // Exactly one notice is expected per case, so the previous case's notice must already be
        // gone, which the last check of each round ensures.
        const auto notices = noticesOn(*screen.top());
        ASSERT_EQ(notices.size(), 1u) << screen.tree();
        const auto notice = notices[0];
        EXPECT_EQ(notice->labelText(), c.text.value_or(""));
        EXPECT_EQ(notice->mode(), ui::ProgressIndicatorMode::Text);
        EXPECT_EQ(notice->animationType, ui::ProgressIndicatorAnimation::Zoom);

        // Advancing to 0.01 s before the deadline and then 0.02 s past it brackets the hide time.
        // One more animation duration lets the closing zoom end and the notice leave the view.
        env.advance(c.shownFor - 0.01);
        EXPECT_TRUE(notice->isShown());
        env.advance(0.02);
        EXPECT_FALSE(notice->isShown());
        env.advance(ui::ProgressIndicator::kAnimationDuration);
        EXPECT_TRUE(noticesOn(*screen.top()).empty()) << screen.tree();
    }
}

TEST_F(KMToastTest, ANoticeShowsOverAPresentedScreen) {
    auto modal = ui::make<ui::ViewController>();
    // Presenting without animation makes the modal's view the window's topmost subview, and that
    // is where the notice must land instead of the root's view.
    screen.root->presentViewController(modal, false);
    KMToast::showHUDWithText("网络错误");
    EXPECT_EQ(noticesOn(*modal->view()).size(), 1u) << screen.tree();
    EXPECT_TRUE(noticesOn(*screen.root->view()).empty());
}

TEST_F(KMToastTest, TheNoticeBoxSitsInTheMiddleOfItsHost) {
    KMToast::showHUDWithText("网络超时");
    const auto notice = noticesOn(*screen.top()).at(0);
    EXPECT_EQ(notice->frame(), screen.top()->bounds());
    // The notice covers its whole host, and its box is centred at (160, 284), the middle of a
    // 320-by-568 host.
    EXPECT_DOUBLE_EQ(notice->boxFrame().midX(), 160);
    EXPECT_DOUBLE_EQ(notice->boxFrame().midY(), 284);
}

TEST_F(KMToastTest, WithoutAKeyWindowOrItsViewsNothingShows) {
    // Dropping the test window leaves no key window. The call must then simply do nothing, with
    // nothing to assert but that it returns.
    screen.window.reset();
    KMToast::showHUDWithText("提示");   // no key window at all

    auto empty = ui::make<ui::Window>();
    empty->makeKeyAndVisible();
    KMToast::showHUDWithText("提示");   // a key window without views
    EXPECT_TRUE(empty->subviews().empty());
}

// The first notice (3 units, 1.5 s) starts at 0 s. The 12-unit second one starts at 0.1 s and
// lasts 3.0 s. Its arrival forces the first one's opening zoom to finish, and both then keep their
// own timers.
TEST_F(KMToastTest, TwoNoticesStackAndLeaveOnTheirOwnDelays) {
    KMToast::showHUDWithText("第一条");
    env.advance(0.1);
    const auto first = noticesOn(*screen.top()).at(0);
    ASSERT_TRUE(first->hasRunningAnimations());
    KMToast::showHUDWithText("第二条比较长的提示信息哦");
    EXPECT_FALSE(first->hasRunningAnimations()) << "the first one's zoom jumps to its end";

    const auto notices = noticesOn(*screen.top());
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], first);
    EXPECT_EQ(notices[1]->frame(), first->frame());

    // This reaches 1.51 s plus one animation: the first notice hid at 1.5 s and has been removed.
    // After 1.6 s more (3.11 s plus one animation) the second, hidden at 3.1 s, is gone too.
    env.advance(1.4 + ui::ProgressIndicator::kAnimationDuration + 0.01);
    EXPECT_EQ(noticesOn(*screen.top()).size(), 1u);
    env.advance(1.6);
    EXPECT_TRUE(noticesOn(*screen.top()).empty());
}

TEST_F(KMToastTest, TapsPassThroughANotice) {
    auto button = ui::make<ui::Button>();
    button->setFrame({100, 270, 120, 30});
    screen.root->view()->addSubview(button);
    KMToast::showHUDWithText("提示");
    // The button spans x 100 to 220 and y 270 to 300, so it lies under the box centre. Hit-testing
    // there must reach the button, not the notice.
    EXPECT_EQ(screen.window->hitTest({160, 284}), button) << screen.tree();
}

}  // namespace
