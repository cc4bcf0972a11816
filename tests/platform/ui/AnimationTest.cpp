/*
 * Tests view animations against the simulated clock that env.advance moves. End values apply as
 * soon as the animation block runs, completions fire once after delay plus duration, and removing
 * an animation completes it at once with finished false. A completion belongs to the whole block,
 * so it waits for every view changed there and reports false if any part was removed. The tests
 * also cover the global runningCount, named begin/commit animations with their didStop name,
 * window transitions tied to the animation that changes the window, and raw layer animations whose
 * records outlive them. The fixture's record() gives each test a completion that appends the
 * finished flag to completions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::Rect;

class AnimationTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    std::vector<bool> completions;
    // Captures this, so the returned completion must only run while the fixture is alive.
    std::function<void(bool)> record() {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

TEST_F(AnimationTest, EndValuesApplyAtOnceAndTheCompletionRunsAfterDelayAndDuration) {
    auto view = ui::make<ui::View>(Rect{0, 0, 10, 10});
    // Delay 0.3 plus duration 0.2 means the completion is due at 0.5 and not before.
    ui::View::animate(0.3, 0.2, ui::AnimationOptions::None, [&] {
        view->setAlpha(0.5);
        view->setFrame({5, 5, 20, 20});
    }, record());
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_EQ(view->frame(), (Rect{5, 5, 20, 20}));
    EXPECT_TRUE(view->hasRunningAnimations());

    env.advance(0.49);
    EXPECT_TRUE(completions.empty());
    // 0.49 falls short of 0.5; this extra 0.01 reaches it exactly, and the completion runs once
    // with true.
    env.advance(0.01);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_FALSE(view->hasRunningAnimations());
}

TEST_F(AnimationTest, RemovingAViewsAnimationsCompletesThemAtOnceUnfinished) {
    auto view = ui::make<ui::View>();
    ui::View::animate(1.0, [&] { view->setAlpha(0); }, record());
    // Removing on the layer calls the completion at once with false, and it is not called again
    // when the duration passes.
    view->layer.removeAllAnimations();
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_EQ(view->alpha(), 0) << "the end value stays";
    env.advance(2);
    EXPECT_EQ(completions, std::vector<bool>{false}) << "no second completion";
}

TEST_F(AnimationTest, AnAnimationOfTwoViewsEndsUnfinishedWhenOneIsInterrupted) {
    auto a = ui::make<ui::View>();
    auto b = ui::make<ui::View>();
    ui::View::animate(1.0, [&] {
        a->setAlpha(0);
        b->setCenter({3, 3});
    }, record());
    // Only a's part ends here; the shared completion waits for b to finish and then reports false
    // because a was cut short.
    a->removeAllAnimations();
    EXPECT_TRUE(completions.empty()) << "b still runs";
    env.advance(1);
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(AnimationTest, RemovingAnimationsOfAnUntouchedViewLeavesTheAnimationRunning) {
    auto animated = ui::make<ui::View>();
    auto bystander = ui::make<ui::View>();
    ui::View::animate(0.5, [&] { animated->setAlpha(0.2); }, record());
    // The bystander was not changed in the block, so removing its animations neither calls nor
    // cuts short the completion.
    bystander->removeAllAnimations();
    env.advance(0.5);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(AnimationTest, ACompletionMayStartTheNextAnimation) {
    auto view = ui::make<ui::View>();
    // This completion starts a second animation, and record() is attached only to the second one,
    // so nothing is recorded until 0.6.
    ui::View::animate(0.3, [&] { view->setAlpha(0); }, [&](bool) {
        ui::View::animate(0.3, [&] { view->setAlpha(1); }, record());
    });
    env.advance(0.3);
    EXPECT_TRUE(completions.empty());
    env.advance(0.3);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(view->alpha(), 1);
}

TEST_F(AnimationTest, RepeatingAnimationsEndOnlyWhenRemoved) {
    auto view = ui::make<ui::View>();
    // Repeat never ends by itself: 10 seconds is 100 cycles of 0.1 with still no completion, and
    // only removal ends it, with false.
    ui::View::animate(0.1, 0, ui::AnimationOptions::Repeat, [&] { view->setAlpha(0.5); }, record());
    env.advance(10);
    EXPECT_TRUE(completions.empty());
    view->removeAllAnimations();
    EXPECT_EQ(completions, std::vector<bool>{false});
}

// An animation that ends by itself counts as running until it ends, also when the view it
// changes goes first; one removed stops counting at once. Animations a person may act through
// and endless ones are never counted.
TEST_F(AnimationTest, AnimationsThatEndByThemselvesCountAsRunningUntilTheyEnd) {
    using Options = ui::AnimationOptions;
    struct Case {
        const char* name;
        Options options;
        // Runs between starting the animation and the first count check; it may drop the test's
        // only reference to the view or remove its animations.
        std::function<void(std::shared_ptr<ui::View>&)> meanwhile;
        std::size_t counted;
    };
    const auto nothing = [](std::shared_ptr<ui::View>&) {};
    const Case cases[] = {
        {"an animation", Options::None, nothing, 1},
        {"its view gone", Options::None, [](std::shared_ptr<ui::View>& view) { view.reset(); }, 1},
        {"removed", Options::None, [](std::shared_ptr<ui::View>& view) { view->layer.removeAllAnimations(); }, 0},
        {"one a person may act through", Options::AllowUserInteraction, nothing, 0},
        {"endless", Options::Repeat, nothing, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts are compared with the value taken before each case, so animations left over from
        // earlier cases do not affect the result.
        const std::size_t before = ui::ViewAnimation::runningCount();
        auto view = ui::make<ui::View>();
        // Delay 0.1 plus duration 0.3 ends at 0.4, so the animation is still counted at 0.39 and
        // no longer at 0.40.
        ui::View::animate(0.3, 0.1, c.options, [&] { view->setAlpha(0); });
        c.meanwhile(view);
        EXPECT_EQ(ui::ViewAnimation::runningCount(), before + c.counted);
        env.advance(0.39);
        EXPECT_EQ(ui::ViewAnimation::runningCount(), before + c.counted);
        env.advance(0.01);
        EXPECT_EQ(ui::ViewAnimation::runningCount(), before);
        // Clears the endless case's animation so it does not linger into the next case; view is
        // null in the case that reset it.
        if (view) view->layer.removeAllAnimations();
    }

    const std::size_t before = ui::ViewAnimation::runningCount();
    auto view = ui::make<ui::View>();
    // Uses the default duration, which the test expects to be over within one second.
    ui::View::beginAnimations("named");
    view->setAlpha(0.4);
    ui::View::commitAnimations();
    EXPECT_EQ(ui::ViewAnimation::runningCount(), before + 1) << "a named animation counts as well";
    env.advance(1);
    EXPECT_EQ(ui::ViewAnimation::runningCount(), before);
}

TEST_F(AnimationTest, SpringAnimationsCompleteLikeOthers) {
    auto view = ui::make<ui::View>();
    // A spring animation with duration 0.5 and no delay completes with true at 0.5, just like a
    // plain one.
    ui::View::animateWithSpring(0.5, 0, 0.5, 0.5, ui::AnimationOptions::CurveEaseOut,
                                [&] { view->setCenter({1, 1}); }, record());
    env.advance(0.5);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(AnimationTest, NamedAnimationsReportTheirNameWhenTheyStop) {
    auto view = ui::make<ui::View>();
    std::vector<std::pair<std::string, bool>> stops;
    auto stopped = [&](const std::string& name, bool finished) { stops.emplace_back(name, finished); };

    ui::View::beginAnimations("zoom");
    ui::View::setAnimationDuration(0.3);
    // The didStop callback receives the name passed to beginAnimations together with the finished
    // flag.
    ui::View::setAnimationDidStop(stopped);
    view->setFrame({0, 0, 50, 50});
    ui::View::commitAnimations();
    EXPECT_EQ(view->frame(), (Rect{0, 0, 50, 50}));
    env.advance(0.3);

    ui::View::beginAnimations("again");
    ui::View::setAnimationDuration(0.3);
    ui::View::setAnimationDidStop(stopped);
    view->setAlpha(0.4);
    ui::View::commitAnimations();
    // Removing right after commit stops this animation at once with false, whereas zoom ran its
    // full 0.3 first and stopped with true.
    view->removeAllAnimations();

    EXPECT_EQ(stops, (std::vector<std::pair<std::string, bool>>{{"zoom", true}, {"again", false}}));
}

TEST_F(AnimationTest, AWindowRunsItsTransitionWhileTheAnimationThatChangesItRuns) {
    auto window = ui::make<ui::Window>();
    auto bystander = ui::make<ui::View>();
    // Set outside any animation block, the transition does not run.
    window->setAnimationTransition(ui::WindowTransition::CurlDown);
    EXPECT_EQ(window->runningTransition(), std::nullopt) << "outside an animation nothing runs";

    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "animations removed" : "run to the end");
        completions.clear();
        ui::View::beginAnimations("leave");
        ui::View::setAnimationDuration(0.5);
        ui::View::setAnimationDidStop([this](const std::string&, bool finished) { completions.push_back(finished); });
        // The transition is set inside the block, so it runs only while this animation runs.
        window->setAnimationTransition(ui::WindowTransition::CurlDown);
        window->setBounds({0, 0, 0, 0});
        bystander->setAlpha(removed ? 0 : 1);
        ui::View::commitAnimations();
        EXPECT_EQ(window->bounds(), (Rect{0, 0, 0, 0})) << "the change applies at once";
        env.advance(0.49);
        EXPECT_EQ(window->runningTransition(), ui::WindowTransition::CurlDown);
        EXPECT_NE(window->describe().find("transition=curl-down"), std::string::npos) << window->describe();
        // Removing the window's animations ends its transition at once, while the completion waits
        // for the bystander until 0.5 and then reports false.
        if (removed) window->removeAllAnimations();
        EXPECT_EQ(window->runningTransition().has_value(), !removed) << "the bystander still animates";
        env.advance(0.01);
        EXPECT_EQ(window->runningTransition(), std::nullopt);
        EXPECT_EQ(completions, std::vector<bool>{!removed});
    }

    // The transition belonged to the earlier animations, so a new animation on the window does not
    // bring it back.
    ui::View::animate(0.3, [&] { window->setAlpha(0.5); });
    EXPECT_EQ(window->runningTransition(), std::nullopt) << "a later animation runs no transition of its own";
}

TEST_F(AnimationTest, LayerAnimationsAreRecordedWithTheirValuesAndStopOnTheClock) {
    auto view = ui::make<ui::View>();
    std::vector<bool> stops;
    ui::LayerAnimation bounce;
    bounce.keyPath = "transform.scale";
    bounce.type = "keyframe";
    bounce.values = {0.9, 1.1, 1.0};
    bounce.duration = 0.3;
    bounce.didStop = [&](bool finished) { stops.push_back(finished); };
    // Adding under a key makes the animation retrievable by that key and appends an entry for it
    // to the layer's record list.
    view->layer.addAnimation(bounce, "bounce");

    ASSERT_NE(view->layer.animationForKey("bounce"), nullptr);
    EXPECT_EQ(view->layer.animationForKey("bounce")->values.size(), 3u);
    // values holds variants; the second keyframe is read back as the double it was given.
    EXPECT_EQ(std::get<double>(view->layer.addedAnimations().at(0).second.values.at(1)), 1.1);

    env.advance(0.3);
    EXPECT_EQ(stops, std::vector<bool>{true});
    // Once the animation stops, its key no longer finds it, but its entry in addedAnimations
    // remains.
    EXPECT_EQ(view->layer.animationForKey("bounce"), nullptr) << "removed when done";
    EXPECT_EQ(view->layer.addedAnimations().size(), 1u) << "the record stays";
}

TEST_F(AnimationTest, TheRecordOfAFinishedAnimationLetsGoOfTheViewItsDidStopHolds) {
    auto view = ui::make<ui::View>();
    std::weak_ptr<ui::View> gone = view;
    bool stopped = false;
    {
        ui::LayerAnimation fade;
        fade.keyPath = "opacity";
        fade.duration = 0.3;
        fade.didStop = [view, &stopped](bool) { stopped = true; };   // holds its view until it has run
        view->layer.addAnimation(fade, "fade");
    }

    env.advance(0.3);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(view->layer.addedAnimations().size(), 1u) << "the record stays";
    // Once the test's own reference is gone, only the record could keep the view alive, so the
    // record must have released didStop after it ran.
    view.reset();
    EXPECT_TRUE(gone.expired()) << "the record must not keep the view alive through didStop";
}

TEST_F(AnimationTest, LayerAnimationsKeptAfterTheEndOrEndlessOnesStopUnfinishedOnlyWhileRunning) {
    auto view = ui::make<ui::View>();
    std::vector<std::pair<std::string, bool>> stops;
    ui::LayerAnimation kept;
    kept.keyPath = "transform";
    kept.toValue = ui::AffineTransform::identity();
    kept.duration = 0.3;
    // With removedOnCompletion false, the animation stops with true at 0.3 but its key stays on
    // the layer.
    kept.removedOnCompletion = false;
    kept.fillMode = "forwards";
    kept.userValues["AnimationType"] = 202;
    kept.didStop = [&](bool finished) { stops.emplace_back("kept", finished); };
    ui::LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.byValue = 6.2831855;
    spin.duration = 3;
    spin.cumulative = true;
    // A repeat count this large with a 3-second duration cannot end within the 100 seconds
    // advanced, so spin has not stopped.
    spin.repeatCount = 9.2e18;
    spin.didStop = [&](bool finished) { stops.emplace_back("spin", finished); };
    view->layer.addAnimation(kept, "RotateAnimation");
    view->layer.addAnimation(spin, "rotationAnimation");

    env.advance(100);
    EXPECT_EQ(stops, (std::vector<std::pair<std::string, bool>>{{"kept", true}}));
    EXPECT_EQ(view->layer.animationKeys(), (std::vector<std::string>{"RotateAnimation", "rotationAnimation"}));

    // Only spin is still running, so removing it reports false. kept has already reported, and
    // removeAllAnimations removes it without a second stop.
    view->layer.removeAnimation("rotationAnimation");
    view->layer.removeAllAnimations();
    EXPECT_EQ(stops, (std::vector<std::pair<std::string, bool>>{{"kept", true}, {"spin", false}}));
    EXPECT_TRUE(view->layer.animationKeys().empty());
}

TEST_F(AnimationTest, AnimationsOfADestroyedViewStillComplete) {
    auto view = ui::make<ui::View>();
    ui::View::animate(0.2, [&] { view->setAlpha(0); }, record());
    // The completion still runs with true after the view has been destroyed.
    view.reset();
    env.advance(0.2);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

}  // namespace
