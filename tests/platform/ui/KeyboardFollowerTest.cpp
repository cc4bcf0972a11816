/*
 * Tests the keyboard follower, which tells a callback where the keyboard is in a given view's
 * coordinates and whether it is opening. It can also let a finger dragging a scroll view pull the
 * keyboard down. The fixture window fills the 320 × 568 screen and holds a panel 100 points down
 * and a text field. Making the field first responder opens a keyboard 216 points tall, whose top
 * is 352 on the screen and 252 in the panel. The tests trace the reported frames through opening,
 * closing, followers that are removed or dropped, a view that is gone, drags, and panning that is
 * lost mid-pull.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardFollower.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::Rect;

struct Report {
    Rect frame;
    // The flag the callback received. In the drag cases it is false for every pulled position and
    // true only when the keyboard settles open again.
    bool opening;
    bool operator==(const Report&) const = default;
};

// A window on the 320 × 568 screen with a panel 100 points down and a field.
class KeyboardFollowerTest : public ::testing::Test {
protected:
    // The panel sits 100 points down, so any screen y minus 100 gives its y in the panel.
    KeyboardFollowerTest() {
        window->makeKeyAndVisible();
        window->addSubview(panel);
        window->addSubview(field);
    }

    // Reports go into the fixture's list. The follower is handed back so each test controls how
    // long it lives.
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
    // When down, the keyboard's top is the screen's bottom: 568 on the screen, 468 in the panel.
    EXPECT_EQ(follower->keyboardFrameInView(), (Rect{0, 468, 320, 216})) << "down: just below the screen";
    field->becomeFirstResponder();
    // Reported once, as soon as the field becomes first responder and before the slide animation
    // has run.
    EXPECT_EQ(reports, (std::vector<Report>{{{0, 252, 320, 216}, true}})) << "reported as the slide starts";
    EXPECT_EQ(follower->keyboardFrameInView(), (Rect{0, 252, 320, 216}));
    env.advance(ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(reports.size(), 1u) << "the end of the slide is not a second move";
    field->resignFirstResponder();
    // Closing is reported at once with opening false.
    EXPECT_EQ(reports.back(), (Report{{0, 468, 320, 216}, false}));
}

TEST_F(KeyboardFollowerTest, RemovedOrDroppedFollowersReportNothing) {
    auto removed = follow();
    removed->remove();
    EXPECT_FALSE(removed->isFollowing());
    {
        // Dropped at the closing brace; that follower must stop reporting just as the removed one
        // does.
        auto dropped = follow();
    }
    field->becomeFirstResponder();
    EXPECT_TRUE(reports.empty());
}

TEST_F(KeyboardFollowerTest, AFollowerOfAViewThatIsGoneReportsNothing) {
    auto follower = follow();
    panel->removeFromSuperview();
    // The panel leaves the window and its last pointer goes, while its follower is still held.
    panel.reset();
    field->becomeFirstResponder();
    EXPECT_TRUE(reports.empty());
}

// A scroll view over the top 300 points of the window pulls the keyboard from 50 points above
// it. A finger goes down at the list's centre (160, 150) and moves along the path; the open
// keyboard's top is 352 on the screen, 252 in the panel.
TEST_F(KeyboardFollowerTest, AFingerDraggingAScrollViewPullsTheKeyboardAndLetsItSettle) {
    struct Case {
        const char* name;
        std::vector<ui::Point> path;
        ui::Point velocity;
        std::vector<Report> reports;
        bool staysUp;
    };
    // Path points are the finger's total movement from (160, 150). Once the finger passes the
    // trigger line, the keyboard's top follows it 50 points below. A move of 160 puts the finger
    // at 310 on the screen and the keyboard top at 360, which is 260 in the panel. At 151 the top
    // would be at 351, still above 352, so nothing moves. A settle closes when more than half of
    // the 216 points is pulled off, for example 370 − 252 = 118.
    const Case cases[] = {
        {"above the trigger line nothing moves", {{0, 100}, {0, 151}}, {0, 500}, {}, true},
        {"flung down it closes",
         {{0, 160}, {0, 230}},
         {0, 300},
         {{{0, 260, 320, 216}, false}, {{0, 330, 320, 216}, false}, {{0, 468, 320, 216}, false}},
         false},
        {"pushed back up it opens again",
         {{0, 160}, {0, 230}, {0, 200}},
         {0, -300},
         {{{0, 260, 320, 216}, false},
          {{0, 330, 320, 216}, false},
          {{0, 300, 320, 216}, false},
          {{0, 252, 320, 216}, true}},
         true},
        {"lifted still more than half off it closes",
         {{0, 270}},
         {},
         {{{0, 370, 320, 216}, false}, {{0, 468, 320, 216}, false}},
         false},
        {"lifted still less than half off it opens again",
         {{0, 230}},
         {},
         {{{0, 330, 320, 216}, false}, {{0, 252, 320, 216}, true}},
         true},
        {"it stops at the screen's bottom edge",
         {{0, 500}, {0, 600}},
         {},
         {{{0, 468, 320, 216}, false}, {{0, 468, 320, 216}, false}},
         false},
    };
    auto list = ui::make<ui::ScrollView>(Rect{0, 0, 320, 300});
    list->alwaysBounceVertical = true;
    window->addSubview(list);
    auto follower = follow();
    follower->addPanning(list, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(field->becomeFirstResponder());
        // Lets the opening slide finish before the drag starts.
        env.advance(1);
        reports.clear();
        ASSERT_TRUE(list->beginDragging({160, 150}));
        ui::Point previous;
        for (const auto& step : c.path) {
            // Converts the path's cumulative points into the deltas that dragBy takes.
            list->dragBy({step.x - previous.x, step.y - previous.y});
            previous = step;
        }
        list->endDragging(c.velocity);
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(ui::Keyboard::shared().isVisible(), c.staysUp);
        EXPECT_EQ(field->isFirstResponder(), c.staysUp) << "a closing keyboard ends the editing";
        EXPECT_EQ(follower->keyboardFrameInView().y(), c.staysUp ? 252 : 468);
        // Lets the settle finish and puts the list back at its top, so every case starts from the
        // same state.
        env.advance(1);
        list->setContentOffset({});
    }
}

TEST_F(KeyboardFollowerTest, NoFingerPullsTheKeyboardAfterThePanningEnds) {
    auto list = ui::make<ui::ScrollView>(Rect{0, 0, 320, 300});
    list->alwaysBounceVertical = true;
    window->addSubview(list);
    auto follower = follow();
    follower->addPanning(list, 50);
    // The panning is added and then the follower is removed, so a later drag must find no panning
    // left.
    follower->remove();
    field->becomeFirstResponder();
    reports.clear();
    ASSERT_TRUE(list->beginDragging({160, 150}));
    list->dragBy({0, 300});
    list->endDragging({0, 300});
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // The keyboard's top stays at the open position, 568 minus its height.
    EXPECT_EQ(ui::Keyboard::shared().frame().y(), 568 - ui::Keyboard::kHeight);
}

// The drag's end never comes when the panning goes mid-pull (the list or its screen is gone):
// the keyboard settles as under a finger lifted still, rather than stay half pulled. Pulled 78
// points it opens again; pulled 118, more than half, it closes.
TEST_F(KeyboardFollowerTest, APullWhosePanningGoesSettlesAsIfTheFingerWereLiftedStill) {
    struct Case {
        const char* name;
        double pull;   // how far the finger moves down from (160, 150)
        // Takes the follower and the list by reference so a case can reset either of them.
        std::function<void(std::shared_ptr<ui::KeyboardFollower>&, std::shared_ptr<ui::ScrollView>&)> losePanning;
        bool staysUp;
    };
    const Case cases[] = {
        {"the follower is removed", 230, [](auto& follower, auto&) { follower->remove(); }, true},
        {"the follower is dropped", 270, [](auto& follower, auto&) { follower.reset(); }, false},
        {"the panning moves to another list", 230,
         [](auto& follower, auto&) { follower->addPanning(ui::make<ui::ScrollView>(Rect{0, 0, 320, 100}), 50); },
         true},
        {"the list goes, then its follower", 270,
         [](auto& follower, auto& list) {
             list->removeFromSuperview();
             list.reset();
             follower.reset();
         },
         false},
    };
    // Screen coordinates, since these cases read the keyboard's frame directly rather than the
    // panel reports.
    const double openTop = 352;
    const double downTop = 568;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list and follower for each case, so each way of losing the panning acts on fresh
        // objects.
        auto list = ui::make<ui::ScrollView>(Rect{0, 0, 320, 300});
        list->alwaysBounceVertical = true;
        window->addSubview(list);
        auto follower = follow();
        follower->addPanning(list, 50);
        ASSERT_TRUE(field->becomeFirstResponder());
        env.advance(1);
        ASSERT_TRUE(list->beginDragging({160, 150}));
        list->dragBy({0, c.pull});
        // The pull must really move the keyboard, or the settle checks below would prove nothing.
        ASSERT_GT(ui::Keyboard::shared().frame().y(), openTop) << "pulled";
        c.losePanning(follower, list);
        EXPECT_EQ(ui::Keyboard::shared().frame().y(), c.staysUp ? openTop : downTop);
        EXPECT_EQ(ui::Keyboard::shared().isVisible(), c.staysUp);
        EXPECT_EQ(field->isFirstResponder(), c.staysUp);
        // Closes the keyboard and lets it settle. The list is removed only if the case still holds
        // it.
        field->resignFirstResponder();
        env.advance(1);
        if (list) list->removeFromSuperview();
    }
}

}  // namespace
