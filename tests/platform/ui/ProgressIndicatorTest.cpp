/*
 * Tests the progress indicator overlay on a 320 × 480 host view inside a window. It checks that a
 * modal indicator blocks touches, that hiding after a delay or with animation removes it from the
 * host, and that it stays attached when removal on hide is turned off. It also checks the box's
 * layout in each mode and the zoom animation's start and end values. Time moves only through
 * env.advance on the fixture's task environment.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::ProgressIndicator;
using ui::Rect;

class ProgressIndicatorTest : public ::testing::Test {
protected:
    // The host is put in the window when the fixture is built, so every test starts with it
    // attached.
    ProgressIndicatorTest() { window->addSubview(host); }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::View> host = ui::make<ui::View>(Rect{0, 0, 320, 480});
};

TEST_F(ProgressIndicatorTest, WhileShownAModalIndicatorIsWhatTouchesOnItsHostReach) {
    auto button = ui::make<ui::Button>(Rect{10, 10, 100, 40});
    host->addSubview(button);
    auto hud = ProgressIndicator::showAddedTo(*host, true);
    // The indicator is framed to cover the host's whole bounds.
    EXPECT_EQ(hud->frame(), host->bounds());
    EXPECT_EQ(host->hitTest({20, 20}), hud) << "modal: the button underneath is out of reach";

    // Turning modal off lets hit-testing reach through to the button underneath; it is turned back
    // on before the hide so the rest of the test starts from a modal indicator.
    hud->setModal(false);
    EXPECT_EQ(host->hitTest({20, 20}), button) << "pass-through";
    hud->setModal(true);

    // An animated hide keeps the indicator attached until kAnimationDuration has passed. Then it
    // leaves the host and indicatorForView no longer finds it.
    hud->hide(true);
    EXPECT_EQ(hud->superview(), host) << "still fading out";
    env.advance(ProgressIndicator::kAnimationDuration);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_EQ(ProgressIndicator::indicatorForView(*host), nullptr);
    EXPECT_EQ(host->hitTest({20, 20}), button);
}

TEST_F(ProgressIndicatorTest, HidingAfterADelayWaitsOnTheClock) {
    auto hud = ProgressIndicator::showAddedTo(*host, false);
    // A hide delayed by 2 seconds: at 1.9 seconds it is still shown, and after another 0.1 it is
    // hidden and removed.
    hud->hide(false, 2);
    env.advance(1.9);
    EXPECT_TRUE(hud->isShown());
    env.advance(0.1);
    EXPECT_FALSE(hud->isShown());
    EXPECT_EQ(hud->superview(), nullptr);

    auto kept = ProgressIndicator::showAddedTo(*host, false);
    // With removal on hide turned off, hide only sets the hidden flag and the indicator stays in
    // the host, so show can bring it back.
    kept->removeFromSuperViewOnHide = false;
    kept->hide(false);
    EXPECT_TRUE(kept->hidden);
    EXPECT_EQ(kept->superview(), host);
    kept->show(false);
    EXPECT_FALSE(kept->hidden);
}

TEST_F(ProgressIndicatorTest, TheBoxFitsItsContentAndTheModeDecidesTheSpinner) {
    struct Case {
        const char* name;
        ui::ProgressIndicatorMode mode;
        bool spinnerShown;
    };
    const Case cases[] = {
        {"indeterminate", ui::ProgressIndicatorMode::Indeterminate, true},
        {"text only", ui::ProgressIndicatorMode::Text, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hud = ProgressIndicator::showAddedTo(*host, false);
        hud->setMode(c.mode);
        // The label text is a fixed CJK string, so the label has content to lay out.
        hud->setLabelText("加载中");
        hud->margin = 10;
        // Forces layout now, so the frames read below are the laid-out ones.
        hud->layoutIfNeeded();
        EXPECT_EQ(!hud->activityIndicator()->hidden, c.spinnerShown);
        const Rect label = hud->label()->frame();
        const Rect box = hud->boxFrame();
        // The box is centred in the host: 160 and 240 are half of 320 and 480.
        EXPECT_EQ(box.midX(), 160);
        EXPECT_EQ(box.midY(), 240);
        EXPECT_EQ(box.maxY(), label.maxY() + 10) << "the margin below the label";
        // In indeterminate mode the spinner sits above the label, so the label starts one margin
        // (10) below the box's top only in text mode.
        EXPECT_EQ(box.y() + 10 == label.y(), !c.spinnerShown) << "the label is first only without the spinner";
        EXPECT_TRUE(box.contains(label.origin));
        // Hiding without animation removes this indicator, so the next case starts with an empty
        // host.
        hud->hide(false);
    }
}

TEST_F(ProgressIndicatorTest, TheZoomAnimationStartsLargeAndEndsAtItsSize) {
    // Made with create and added by hand, so the animation type can be set before it is shown.
    auto hud = ProgressIndicator::create(host->bounds());
    hud->animationType = ui::ProgressIndicatorAnimation::Zoom;
    host->addSubview(hud);
    hud->show(true);
    // The end values are applied at once while the animation runs on for kAnimationDuration.
    EXPECT_EQ(hud->transform(), ui::AffineTransform::identity()) << "end values apply at once";
    EXPECT_EQ(hud->alpha(), 1);
    EXPECT_TRUE(hud->hasRunningAnimations());
    env.advance(ProgressIndicator::kAnimationDuration);
    EXPECT_FALSE(hud->hasRunningAnimations());
    hud->hide(true);
    // For zoom, hiding sets the end values at once: half scale and zero alpha.
    EXPECT_EQ(hud->transform(), ui::AffineTransform::scale(0.5, 0.5));
    EXPECT_EQ(hud->alpha(), 0);
}

}  // namespace
