/*
 * Checks modal presentation between screens in a test window, using the shared log, window, env
 * and show helpers inherited from uitest::ScreenTest. Presenting and dismissing update the
 * presenter and presented links and the window's subviews at once. The appearance calls follow a
 * will-then-did order, and when animated the did-calls and the completion wait one
 * kTransitionDuration on the clock. Other cases cover stacked modals, presents that are ignored,
 * presenting from inside a navigation stack, replacing the root, a hidden window, and loading and
 * swapping a view.
 */
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "tests/platform/ui/ScreenTest.h"

namespace {

using uitest::Log;
using uitest::LoggingScreen;

// Every screen made through this fixture has its view loaded before the test uses it, so a
// did-load never shows up inside the sequences the tests compare.
class PresentationTest : public uitest::ScreenTest {
protected:
    // A screen whose view is loaded already, so that its log holds only appearance calls.
    std::shared_ptr<LoggingScreen> screen(const std::string& name) {
        auto s = ScreenTest::screen(name);
        s->view();
        return s;
    }
};

TEST_F(PresentationTest, PresentAndDismissCoverAndUncoverInTransitionOrder) {
    // Each case holds four expected logs: one read right after present or dismiss, one read after
    // the clock moves on one transition, and the same pair for dismissal.
    struct Case {
        const char* name;
        bool animated;
        Log presentAtOnce, presentLater, dismissAtOnce, dismissLater;
    };
    // Without animation every call and the completion land at once, so the later logs are empty.
    // With animation only the will-calls come at once; the did-calls and the completion wait for
    // the clock.
    const Case cases[] = {
        {"plain", false,
         {"A will-disappear", "M will-appear", "A did-disappear", "M did-appear", "presented"}, {},
         {"M will-disappear", "A will-appear", "M did-disappear", "A did-appear", "dismissed"}, {}},
        {"animated", true,
         {"A will-disappear", "M will-appear"}, {"A did-disappear", "M did-appear", "presented"},
         {"M will-disappear", "A will-appear"}, {"M did-disappear", "A did-appear", "dismissed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = screen("A");
        auto modal = screen("M");
        show(a);

        a->presentViewController(modal, c.animated, [&] { log.push_back("presented"); });
        // The links between presenter and presented change at once, even while an animated
        // transition is still running.
        EXPECT_EQ(a->presentedViewController(), modal) << "the state changes at once";
        EXPECT_EQ(modal->presentingViewController(), a);
        // The modal's view is placed on top of the window's subviews before any animation has
        // finished.
        EXPECT_EQ(window->subviews().back(), modal->view());
        EXPECT_EQ(log, c.presentAtOnce);
        log.clear();
        // Advancing by exactly one kTransitionDuration is enough to finish an animated transition
        // and run its completion.
        env.advance(ui::kTransitionDuration);
        EXPECT_EQ(log, c.presentLater);
        log.clear();

        modal->dismissViewController(c.animated, [&] { log.push_back("dismissed"); });
        EXPECT_EQ(a->presentedViewController(), nullptr);
        // On dismissal the modal's view leaves the hierarchy at once, even though its
        // did-disappear may still be waiting on the clock.
        EXPECT_EQ(modal->view()->superview(), nullptr);
        EXPECT_EQ(log, c.dismissAtOnce);
        log.clear();
        env.advance(ui::kTransitionDuration);
        EXPECT_EQ(log, c.dismissLater);
        // Both screens are rebuilt on each pass and the log is cleared here, so the next case
        // starts from an empty log.
        log.clear();
    }
}

TEST_F(PresentationTest, WindowSubviewsAreTheRootViewThenThePresentedViews) {
    auto a = screen("A");
    auto first = screen("M1");
    auto second = screen("M2");
    show(a);
    a->presentViewController(first, false);
    first->presentViewController(second, false);
    // Each presented view sits directly above the view of its presenter, in the order they were
    // presented.
    EXPECT_EQ(window->subviews(), (std::vector<ui::ViewPtr>{a->view(), first->view(), second->view()}));
    // A presented view is sized to fill the window's bounds.
    EXPECT_EQ(second->view()->frame(), window->bounds());
    // Clearing here leaves only the calls made by the dismissal below.
    log.clear();

    a->dismissViewController(false);   // dismisses everything above a
    EXPECT_EQ(window->subviews(), (std::vector<ui::ViewPtr>{a->view()}));
    EXPECT_EQ(log, (Log{"M2 will-disappear", "A will-appear", "M2 did-disappear", "A did-appear"}))
        << "the covered middle screen gets no calls";
}

TEST_F(PresentationTest, PresentingFromAScreenThatAlreadyPresentsIsIgnored) {
    auto a = screen("A");
    auto first = screen("M1");
    auto second = screen("M2");
    show(a);
    bool completed = false;
    a->presentViewController(first, false);
    log.clear();
    // A is already presenting M1, so this second present is dropped: no links change, nothing is
    // logged and the completion never runs.
    a->presentViewController(second, false, [&] { completed = true; });
    EXPECT_EQ(a->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(completed);
}

TEST_F(PresentationTest, AScreenInAStackPresentsFromItsStack) {
    auto a = screen("A");
    auto modal = screen("M");
    // A is the stack's only screen, and the stack is what becomes the window's root.
    auto navigation = ui::make<ui::NavigationController>(a);
    show(navigation);
    a->presentViewController(modal, false);
    // A present from a screen inside a stack is routed to the stack, so the stack becomes the
    // presenter, not A.
    EXPECT_EQ(modal->presentingViewController(), navigation);
    EXPECT_EQ(navigation->presentedViewController(), modal);
    EXPECT_EQ(log, (Log{"A will-disappear", "M will-appear", "A did-disappear", "M did-appear"}))
        << "the stack forwards the calls to its top";
    log.clear();
    modal->dismissViewController(false);
    EXPECT_EQ(log, (Log{"M will-disappear", "A will-appear", "M did-disappear", "A did-appear"}));
}

TEST_F(PresentationTest, PresentingFromAScreenOutsideTheWindowIsIgnored) {
    // L is never shown and so has no window; a present from it links nothing and logs nothing.
    auto lonely = screen("L");
    auto modal = screen("M");
    // screen() has already logged L's and M's did-load, so the log is cleared before the check.
    log.clear();
    lonely->presentViewController(modal, false);
    EXPECT_EQ(lonely->presentedViewController(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(PresentationTest, DismissingWithNothingPresentedDoesNothing) {
    auto a = screen("A");
    show(a);
    bool completed = false;
    a->dismissViewController(true, [&] { completed = true; });
    // Moving the clock forward shows the completion was dropped, not just delayed.
    env.advance(1);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(log.empty());
}

TEST_F(PresentationTest, ReplacingTheRootMakesTheOldRootAndItsModalsDisappear) {
    struct Case {
        const char* name;
        bool withModal;
        Log expected;
    };
    // With a modal up, M is the screen that disappears and the covered A gets no calls. B is built
    // without the fixture helper, so its did-load comes first in both cases.
    const Case cases[] = {
        {"plain root", false, {"B did-load", "A will-disappear", "B will-appear", "A did-disappear", "B did-appear"}},
        {"root presenting a screen", true,
         {"B did-load", "M will-disappear", "B will-appear", "M did-disappear", "B did-appear"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = screen("A");
        auto modal = screen("M");
        // Made directly rather than through screen(), so its view is still unloaded when it
        // becomes the root.
        auto b = ui::make<LoggingScreen>("B", log);
        show(a);
        if (c.withModal) {
            a->presentViewController(modal, false);
            log.clear();
        }
        // Replacing the root swaps the whole set of window subviews for the new root's view, in
        // one step with no animation.
        window->setRootViewController(b);
        EXPECT_EQ(log, c.expected) << "the new root loads before the calls start";
        EXPECT_EQ(window->subviews(), (std::vector<ui::ViewPtr>{b->view()}));
        EXPECT_EQ(window->rootViewController(), b);
        // The old root's presentation is ended as part of the swap.
        EXPECT_EQ(a->presentedViewController(), nullptr);
        EXPECT_EQ(b->view()->frame(), window->bounds());
        log.clear();
    }
}

TEST_F(PresentationTest, AHiddenWindowSendsAppearanceOnlyWhenShown) {
    // Made directly so that its did-load lands in this test's log.
    auto a = ui::make<LoggingScreen>("A", log);
    // On a window that is not yet visible, setting the root loads the view but sends no appearance
    // calls.
    window->setRootViewController(a);
    EXPECT_EQ(log, (Log{"A did-load"}));
    // Making the window key and visible is what delivers the will-appear and did-appear calls.
    window->makeKeyAndVisible();
    EXPECT_EQ(log, (Log{"A did-load", "A will-appear", "A did-appear"}));
    EXPECT_EQ(ui::Window::keyWindow(), window);
    EXPECT_EQ(a->view()->owningViewController(), a);
    EXPECT_EQ(a->className(), "LoggingScreen");
}

TEST_F(PresentationTest, TheViewLoadsOnceAndCanBeReplaced) {
    auto a = ui::make<LoggingScreen>("A", log);
    // The view is created lazily, on the first call to view().
    EXPECT_FALSE(a->isViewLoaded());
    auto first = a->view();
    // A second call returns the loaded view without loading it again, so only one did-load is
    // logged.
    a->view();
    EXPECT_EQ(log, (Log{"A did-load"}));
    EXPECT_TRUE(a->isViewLoaded());
    // A freshly loaded view gets the 320 × 568 frame.
    EXPECT_EQ(first->frame(), (ui::Rect{0, 0, 320, 568}));

    show(a);
    auto replacement = ui::make<ui::View>();
    // setView swaps the new view into the old one's place in the window, copies over the old frame
    // and detaches the old view from the controller.
    a->setView(replacement);
    EXPECT_EQ(window->subviews(), (std::vector<ui::ViewPtr>{replacement})) << "swapped in place";
    EXPECT_EQ(replacement->frame(), first->frame());
    EXPECT_EQ(first->owningViewController(), nullptr);
    EXPECT_EQ(replacement->viewController(), a);
}

}  // namespace
