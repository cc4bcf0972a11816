/*
 * Tests ui::View geometry, hierarchy and events: how frame, center, bounds and transform derive
 * from one another, how subviews are ordered and reparented, tag search, autoresizing, layout
 * marks, hit testing, point conversion, descriptions and first-responder moves within a window.
 * Layout of windows is queued for the run loop of testsupport::TaskEnvironment. The tests that
 * check it drain the loop with runUntilIdle before counting passes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::Autoresizing;
using ui::Point;
using ui::Rect;

class ViewTest : public ::testing::Test {
protected:
    // Lives as long as each test, so queued layout work can be drained by the test that made it.
    testsupport::TaskEnvironment env;
};

// Counts layout passes.
class CountingView : public ui::View {
public:
    int layouts = 0;
    // Counts every pass, whether from this view's layoutIfNeeded, an ancestor's, or the run loop's
    // pass over windows.
    void layoutSubviews() override { ++layouts; }
};

TEST_F(ViewTest, FrameFollowsCenterBoundsAndTransform) {
    // Frame (10, 20, 100, 50) gives centre (10 + 100/2, 20 + 50/2) = (60, 45), and bounds with the
    // frame's size at the origin.
    auto view = ui::make<ui::View>(Rect{10, 20, 100, 50});
    EXPECT_EQ(view->center(), (Point{60, 45}));
    EXPECT_EQ(view->bounds(), (Rect{0, 0, 100, 50}));

    // Moving the centre keeps the size, so the origin becomes (100 − 50, 100 − 25) = (50, 75).
    view->setCenter({100, 100});
    EXPECT_EQ(view->frame(), (Rect{50, 75, 100, 50}));

    // A 2× scale about the centre (100, 100) makes the frame the box around the scaled bounds: 200
    // × 100 centred there, so the origin is (0, 50).
    view->setTransform(ui::AffineTransform::scale(2, 2));
    EXPECT_EQ(view->frame(), (Rect{0, 50, 200, 100}));
    EXPECT_EQ(view->bounds(), (Rect{0, 0, 100, 50})) << "a transform leaves the bounds alone";
    EXPECT_DOUBLE_EQ(view->transform().scaleX(), 2);

    // A quarter turn combined with a half scale must still read back as its parts; the tolerances
    // absorb the rounding of cos and sin of π/2.
    view->setTransform(ui::AffineTransform::rotation(M_PI / 2).scaled(0.5, 0.5));
    EXPECT_NEAR(view->transform().rotationAngle(), M_PI / 2, 1e-12);
    EXPECT_NEAR(view->transform().scaleX(), 0.5, 1e-12);
    EXPECT_NEAR(view->transform().scaleY(), 0.5, 1e-12);
}

TEST_F(ViewTest, SubviewsKeepTheirOrderThroughInsertMoveAndRemove) {
    auto parent = ui::make<ui::View>();
    auto a = ui::make<ui::View>(), b = ui::make<ui::View>(), c = ui::make<ui::View>();
    parent->addSubview(a);
    parent->addSubview(b);
    // Index 0 is the back; later entries of subviews() lie in front, as hit testing relies on.
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{c, a, b}));

    // Front means the end of the list and back the start: {c, a, b} becomes {a, b, c}, then {b, a,
    // c}.
    parent->bringSubviewToFront(c);
    parent->sendSubviewToBack(b);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{b, a, c}));

    // b is taken from index 0 and placed right after a, giving {a, b, c}.
    parent->insertSubviewAbove(b, a);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{a, b, c}));

    auto other = ui::make<ui::View>();
    other->addSubview(a);   // moving takes it out of its old superview
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{b, c}));
    EXPECT_EQ(a->superview(), other);

    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{b}));

    // The first call is refused. The second makes parent a subview of other. The third would put
    // other inside its own descendant, so it is refused as well and other stays without a
    // superview.
    parent->addSubview(parent);   // a view never becomes its own descendant
    other->addSubview(parent);
    parent->addSubview(other);
    EXPECT_EQ(other->superview(), nullptr);
}

TEST_F(ViewTest, ViewWithTagSearchesItselfThenDepthFirst) {
    auto root = ui::make<ui::View>();
    auto branch = ui::make<ui::View>();
    auto deep = ui::make<ui::View>();
    auto later = ui::make<ui::View>();
    deep->tag = 7;
    later->tag = 7;
    branch->addSubview(deep);
    root->addSubview(branch);
    root->addSubview(later);
    // deep wins over the shallower later because branch's whole subtree is searched before root's
    // next subview. Tag 0 finds root itself, whose tag was never set.
    EXPECT_EQ(root->viewWithTag(7), deep);
    EXPECT_EQ(root->viewWithTag(0), root);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST_F(ViewTest, AutoresizingSharesTheSizeChangeAmongFlexibleParts) {
    // The parent grows by 100 in width and 60 in height. A single flexible part takes all of it:
    // width 100 → 200, left margin 10 → 110, top 20 → 80, height 50 → 110. Two flexible margins
    // split the 100 by their sizes, 10 and 90, so the left gains 10 and x becomes 20.
    struct Case {
        const char* name;
        Autoresizing mask;
        Rect expected;
    };
    // The child starts at (10, 20, 100, 50) in a 200 × 100 parent that grows to 300 × 160.
    const Case cases[] = {
        {"fixed", Autoresizing::None, {10, 20, 100, 50}},
        {"flexible width", Autoresizing::FlexibleWidth, {10, 20, 200, 50}},
        {"flexible left margin stays at the right edge", Autoresizing::FlexibleLeftMargin, {110, 20, 100, 50}},
        {"flexible height", Autoresizing::FlexibleHeight, {10, 20, 100, 110}},
        {"flexible top margin stays at the bottom", Autoresizing::FlexibleTopMargin, {10, 80, 100, 50}},
        {"both margins share in proportion", Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin,
         {20, 20, 100, 50}},
        {"fill", Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight, {10, 20, 200, 110}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = ui::make<ui::View>(Rect{0, 0, 200, 100});
        auto child = ui::make<ui::View>(Rect{10, 20, 100, 50});
        child->autoresizingMask = c.mask;
        parent->addSubview(child);
        parent->setFrame({0, 0, 300, 160});
        EXPECT_EQ(child->frame(), c.expected);
    }
}

TEST_F(ViewTest, AutoresizingIsOffWhenTheSuperviewDoesNotResizeSubviews) {
    auto parent = ui::make<ui::View>(Rect{0, 0, 200, 100});
    auto child = ui::make<ui::View>(Rect{0, 0, 200, 100});
    child->autoresizingMask = Autoresizing::FlexibleWidth;
    parent->addSubview(child);
    // With this off the mask is ignored: shrinking the parent's bounds to 50 wide leaves the child
    // 200 wide, wider than its parent.
    parent->autoresizesSubviews = false;
    parent->setBounds({0, 0, 50, 100});
    EXPECT_EQ(child->frame().width(), 200);
}

TEST_F(ViewTest, SizeChangesMarkForLayoutAndTheRunLoopLaysOutWindows) {
    auto window = ui::make<ui::Window>();
    window->makeKeyAndVisible();
    auto view = ui::make<CountingView>();
    // The frame is set before the view joins the window; the single pass counted comes from the
    // run loop after addSubview.
    view->setFrame({0, 0, 10, 10});
    window->addSubview(view);
    env.runUntilIdle();
    EXPECT_EQ(view->layouts, 1) << "a new view is laid out once";

    // setCenter moves the view without changing its size, so it leaves no mark and the run loop
    // skips it.
    view->setCenter({50, 50});
    env.runUntilIdle();
    EXPECT_EQ(view->layouts, 1) << "moving does not need layout";

    // A size change marks the view at once, but the pass itself waits for the run loop.
    view->setFrame({0, 0, 20, 10});
    EXPECT_TRUE(view->needsLayout());
    env.runUntilIdle();
    EXPECT_EQ(view->layouts, 2);

    // Two marks make one pending pass. The first layoutIfNeeded runs it and clears the mark, so
    // the second finds nothing to do.
    view->setNeedsLayout();
    view->setNeedsLayout();
    view->layoutIfNeeded();
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 3) << "marks coalesce; layoutIfNeeded runs only when marked";
}

TEST_F(ViewTest, LayoutIfNeededReachesMarkedSubviews) {
    auto parent = ui::make<CountingView>();
    auto child = ui::make<CountingView>();
    parent->addSubview(child);
    // Both views start marked, so one call on the parent lays out both.
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    EXPECT_EQ(child->layouts, 1);
    // Only the child is marked. The parent's call walks down to it and runs just its pass, leaving
    // the parent's count at 1.
    child->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    EXPECT_EQ(child->layouts, 2);
}

TEST_F(ViewTest, HitTestFindsTheFrontmostVisibleInteractiveView) {
    auto root = ui::make<ui::View>(Rect{0, 0, 320, 568});
    auto back = ui::make<ui::View>(Rect{0, 0, 200, 200});
    auto front = ui::make<ui::View>(Rect{100, 100, 200, 200});
    auto inner = ui::make<ui::View>(Rect{10, 10, 20, 20});
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(inner);

    // (150, 150) lies in both back and front; front was added later, so it is tried first.
    EXPECT_EQ(root->hitTest({150, 150}), front) << "later subviews are in front";
    EXPECT_EQ(root->hitTest({50, 50}), back);
    // (115, 115) is (15, 15) in front's space, inside inner's frame (10, 10, 20, 20), and the
    // search continues down to it.
    EXPECT_EQ(root->hitTest({115, 115}), inner) << "the deepest view wins";
    EXPECT_EQ(root->hitTest({400, 400}), nullptr) << "outside the root";

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // Each change makes front and its subtree take no touches. The loop resets all three
    // properties first, so each case tests one alone. (250, 250) is then inside root only, as back
    // ends at 200.
    const Case cases[] = {
        {"hidden", [&] { front->hidden = true; }},
        {"alpha 0", [&] { front->setAlpha(0); }},
        {"interaction off", [&] { front->userInteractionEnabled = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        front->hidden = false;
        front->setAlpha(1);
        front->userInteractionEnabled = true;
        c.change();
        EXPECT_EQ(root->hitTest({150, 150}), back) << "touches pass to what lies behind";
        EXPECT_EQ(root->hitTest({250, 250}), root);
    }
}

TEST_F(ViewTest, HitTestIgnoresSubviewsOutsideTheirSuperview) {
    auto root = ui::make<ui::View>(Rect{0, 0, 320, 568});
    auto box = ui::make<ui::View>(Rect{0, 0, 50, 50});
    auto overhang = ui::make<ui::View>(Rect{40, 40, 50, 50});
    root->addSubview(box);
    box->addSubview(overhang);
    // (45, 45) is (5, 5) in overhang. (80, 80) is inside overhang's frame but outside box's 50 ×
    // 50 bounds, so box is never searched there.
    EXPECT_EQ(root->hitTest({45, 45}), overhang);
    EXPECT_EQ(root->hitTest({80, 80}), root) << "the part outside the superview takes no touches";
}

TEST_F(ViewTest, ConvertsPointsBetweenViewsThroughTransforms) {
    auto root = ui::make<ui::View>(Rect{0, 0, 320, 568});
    auto a = ui::make<ui::View>(Rect{10, 20, 100, 100});
    auto b = ui::make<ui::View>(Rect{5, 5, 10, 10});
    root->addSubview(a);
    a->addSubview(b);
    // b's (1, 1) goes up through b's origin (5, 5) and a's origin (10, 20) to (16, 26), and the
    // reverse call undoes it. Converting to nullptr gives (15, 25), the same as root's space here,
    // since root sits at the origin.
    EXPECT_EQ(b->convertPoint({1, 1}, root.get()), (Point{16, 26}));
    EXPECT_EQ(root->convertPoint({16, 26}, b.get()), (Point{1, 1}));
    EXPECT_EQ(b->convertRect({0, 0, 10, 10}, nullptr), (Rect{15, 25, 10, 10}));

    // A bounds origin of (0, 30) shifts a's content up by 30, so b's (0, 0) lands at 20 + 5 − 30 =
    // −5 in root.
    a->setBounds({0, 30, 100, 100});   // scrolled content
    EXPECT_EQ(b->convertPoint({0, 0}, root.get()), (Point{15, -5}));

    a->setBounds({0, 0, 100, 100});
    // The scale is about a's centre (10 + 50, 20 + 50) = (60, 70). a's point (50, 50), its bounds
    // centre, stays at (60, 70), while (0, 0), 50 from the centre on each axis, lands 100 away at
    // (−40, −30).
    a->setTransform(ui::AffineTransform::scale(2, 2));   // about a's centre (60, 70)
    EXPECT_EQ(a->convertPoint({50, 50}, root.get()), (Point{60, 70}));
    EXPECT_EQ(a->convertPoint({0, 0}, root.get()), (Point{-40, -30}));
    EXPECT_EQ(a->convertPointFrom({-40, -30}, root.get()), (Point{0, 0}));
}

TEST_F(ViewTest, WindowAndOwningScreenAreFoundUpTheTree) {
    auto window = ui::make<ui::Window>();
    auto view = ui::make<ui::View>();
    EXPECT_EQ(view->window(), nullptr);
    window->addSubview(view);
    EXPECT_EQ(view->window(), window);
    // A window made without a frame covers the application's main screen bounds.
    EXPECT_EQ(window->frame(), ui::Application::shared().mainScreenBounds);
}

TEST_F(ViewTest, DescribeNamesTypeFrameAndText) {
    auto button = ui::make<ui::Button>(Rect{1, 2, 30, 40});
    button->setTitle("OK");
    button->tag = 3;
    // The type name comes first, then the frame as x,y,w,h, then the tag when it is not 0, the
    // title in quotes, and "hidden" for a hidden view. 1.5 and 2 show that numbers print without
    // trailing zeros.
    EXPECT_EQ(button->describe(), "Button (1,2,30,40) tag=3 \"OK\"");
    auto plain = ui::make<ui::View>(Rect{0, 0, 1.5, 2});
    plain->hidden = true;
    EXPECT_EQ(plain->describe(), "View (0,0,1.5,2) hidden");
}

// A view that takes focus, as text inputs do.
class FocusView : public ui::View {
public:
    bool canBecomeFirstResponder() const override { return true; }
    bool refuseToResign = false;
    // When refuseToResign is set, this view keeps focus against any request; otherwise the base
    // class decides.
    bool resignFirstResponder() override { return refuseToResign ? false : View::resignFirstResponder(); }
};

TEST_F(ViewTest, FirstResponderMovesWithinAWindowAndEndsWithEndEditing) {
    auto window = ui::make<ui::Window>();
    auto first = ui::make<FocusView>();
    auto second = ui::make<FocusView>();
    auto plain = ui::make<ui::View>();
    // The same view succeeds later, once it is in a window, so the window is what was missing.
    EXPECT_FALSE(first->becomeFirstResponder()) << "not in a window";
    window->addSubview(first);
    window->addSubview(second);
    window->addSubview(plain);

    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(first->becomeFirstResponder());
    EXPECT_TRUE(first->isFirstResponder());
    // Taking focus makes the current holder resign, so first loses it.
    EXPECT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), second);

    second->refuseToResign = true;
    // Taking focus first asks the holder to resign; its refusal fails the request and focus stays
    // on second.
    EXPECT_FALSE(first->becomeFirstResponder()) << "the current one refuses to let go";
    // endEditing(false) respects the refusal, while endEditing(true) clears focus regardless.
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_EQ(window->firstResponder(), nullptr);

    second->refuseToResign = false;
    second->becomeFirstResponder();
    // Leaving the window takes the view's focus with it, even though it would resign on request
    // anyway.
    second->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr) << "leaving the window gives up focus";
}

}  // namespace
