#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardFollower.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::Rect;

struct Report {
    Rect frame;
    bool opening;
    bool operator==(const Report&) const = default;
};

// A window on the 320 × 568 screen with a panel 100 points down and a field.
class KeyboardFollowerTest : public ::testing::Test {
protected:
    KeyboardFollowerTest() {
        window->makeKeyAndVisible();
        window->addSubview(panel);
        window->addSubview(field);
    }

    std::shared_ptr<ui::KeyboardFollower> follow() {
        return ui::KeyboardFollower::create(panel, [this](Rect frame, bool opening) {
            reports.push_back({frame, opening});
        });
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::View> panel = ui::make<ui::View>(Rect{0, 100, 320, 468});
    std::shared_ptr<ui::TextField> field = ui::make<ui::TextField>(Rect{0, 0, 200, 30});
    std::vector<Report> reports;
};

TEST_F(KeyboardFollowerTest, ReportsWhereTheKeyboardGoesInTheViewsCoordinates) {
    auto follower = follow();
    EXPECT_EQ(follower->keyboardFrameInView(), (Rect{0, 468, 320, 216})) << "down: just below the screen";
    field->becomeFirstResponder();
    EXPECT_EQ(reports, (std::vector<Report>{{{0, 252, 320, 216}, true}})) << "reported as the slide starts";
    EXPECT_EQ(follower->keyboardFrameInView(), (Rect{0, 252, 320, 216}));
    env.advance(ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(reports.size(), 1u) << "the end of the slide is not a second move";
    field->resignFirstResponder();
    EXPECT_EQ(reports.back(), (Report{{0, 468, 320, 216}, false}));
}

TEST_F(KeyboardFollowerTest, RemovedOrDroppedFollowersReportNothing) {
    auto removed = follow();
    removed->remove();
    EXPECT_FALSE(removed->isFollowing());
    {
        auto dropped = follow();
    }
    field->becomeFirstResponder();
    EXPECT_TRUE(reports.empty());
}

TEST_F(KeyboardFollowerTest, AFollowerOfAViewThatIsGoneReportsNothing) {
    auto follower = follow();
    panel->removeFromSuperview();
    panel.reset();
    field->becomeFirstResponder();
    EXPECT_TRUE(reports.empty());
}

}  // namespace
