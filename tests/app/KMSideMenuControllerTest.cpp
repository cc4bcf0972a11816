/*
 * Tests KMSideMenuController's drawer on the home: opening from the navigation bar's user button,
 * closing by tapping or dragging the dimming control, and the appearance callbacks over a slide.
 * The drawer view lives inside the home's dimming control. That control is brought to the front
 * and shown while open, then hidden and sent to the back once a close finishes. drag drives the
 * control's pan recognizer directly with one move, and the controller decides on release whether
 * to close.
 */
#include "app/KMSideMenuController.h"

#include <gtest/gtest.h>

#include "KMKit/KMUserProfileModel.h"
#include "account/KMLoginViewController.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/Application.h"
#include "tests/app/HomeTestSupport.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using Log = std::vector<std::string>;

// The home on a 300-point-wide screen (a third of it is a whole 100 points), logged in.
class KMSideMenuControllerTest : public ::testing::Test {
protected:
    KMSideMenuControllerTest() {
        // The screen size and login are set before the home is shown, so the drawer is built with
        // them.
        ui::Application::shared().mainScreenBounds = {0, 0, 300, 568};
        KMUserProfileModel::sharedModel()->isLogin = true;
        shown = hometest::ShownHome::show();
        env.runUntilIdle();
    }
    std::shared_ptr<ui::View> drawerView() const { return shown.drawer->view(); }
    std::shared_ptr<ui::Control> dimming() const { return shown.home->sideBackgroundCtrl; }
    // The last subview is drawn on top and receives touches first.
    bool dimmingInFront() const { return shown.home->view()->subviews().back() == dimming(); }
    void open() {
        shown.home->showSideController();
        env.advance(KMSideMenuController::kSlideDuration);
        shown.drawer->log.clear();
    }
    void drag(double translation) {
        // The first recognizer on the dimming control; at(0) throws if it has none.
        auto pan = std::dynamic_pointer_cast<ui::PanGestureRecognizer>(ui::gestureRecognizers(*dimming()).at(0));
        ASSERT_TRUE(pan);
        pan->began({0, 0});
        pan->moved({translation, 0}, {});
        // The centre is read between move and release, while the drawer still follows the finger.
        changedCentreX = drawerView()->center().x;
        pan->ended({});
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    hometest::ShownHome shown;
    double changedCentreX = 0;
};

TEST_F(KMSideMenuControllerTest, TheUserButtonOpensTheDrawerInAThirdOfASecondAndTheDimmedFifthClosesIt) {
    EXPECT_TRUE(dimming()->hidden);
    auto userButton = std::dynamic_pointer_cast<ui::Button>(shown.home->navigationBar->leftItemView());
    ASSERT_TRUE(userButton);
    ASSERT_TRUE(userButton->tap());

    EXPECT_EQ(drawerView()->superview(), dimming());
    // The drawer is screen-wide, 300, with its left fifth (60 points) off-screen.
    EXPECT_EQ(drawerView()->frame(), (ui::Rect{-60, 0, 300, 568})) << "the right four fifths show";
    EXPECT_FALSE(dimming()->hidden);
    EXPECT_TRUE(dimmingInFront());
    EXPECT_EQ(dimming()->frame(), shown.home->view()->bounds());
    EXPECT_EQ(shown.drawer->log, (Log{"will-appear"}));
    // The slide lasts 0.3 s: at 0.29 did-appear has not come, at 0.30 it has.
    env.advance(0.29);
    EXPECT_EQ(shown.drawer->log, (Log{"will-appear"}));
    env.advance(0.01);
    EXPECT_EQ(shown.drawer->log, (Log{"will-appear", "did-appear"}));

    // What a finger on the right fifth touches is the dimming control.
    const auto touched = shown.window->hitTest({270, 300});
    EXPECT_EQ(touched, dimming());
    ASSERT_TRUE(dimming()->tap());
    // Closing sets the final frame at once, x -300, fully off-screen, while the dimming stays
    // visible until the slide ends.
    EXPECT_EQ(drawerView()->frame(), (ui::Rect{-300, 0, 300, 568}));
    EXPECT_EQ(shown.drawer->log.back(), "will-disappear");
    EXPECT_FALSE(dimming()->hidden) << "hidden when the slide ends";
    env.advance(0.3);
    EXPECT_EQ(shown.drawer->log, (Log{"will-appear", "did-appear", "will-disappear", "did-disappear"}));
    EXPECT_TRUE(dimming()->hidden);
    EXPECT_EQ(shown.home->view()->subviews().front(), dimming()) << "sent to the back";
    EXPECT_EQ(drawerView()->superview(), dimming()) << "kept for the next opening";
}

TEST_F(KMSideMenuControllerTest, ADragToTheLeftClosesOnlyBeyondAThirdOfTheWidth) {
    struct Case {
        const char* name;
        double translation;
        double centreWhileDragging;
        bool closes;
    };
    // Open centre x is -60 + 150 = 90, and the drag moves it by the translation: -40 gives 50,
    // -100 gives -10. A rightward drag is held at 90. Only more than a third of 300 closes, so
    // -100 stays open and -100.5 closes.
    const Case cases[] = {
        {"a short drag", -40, 50, false},
        {"exactly a third", -100, -10, false},
        {"just beyond a third", -100.5, -10.5, true},
        {"to the right", 80, 90, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        drag(c.translation);
        EXPECT_DOUBLE_EQ(changedCentreX, c.centreWhileDragging) << "the drawer follows the finger, never right of open";
        // The log is cleared on opening, so a drawer that springs back reports will-appear and one
        // that closes reports will-disappear.
        EXPECT_EQ(shown.drawer->log, c.closes ? Log{"will-disappear"} : Log{"will-appear"});
        env.advance(KMSideMenuController::kSlideDuration);
        EXPECT_EQ(dimming()->hidden, c.closes);
        EXPECT_EQ(drawerView()->frame().x(), c.closes ? -300 : -60);
        if (c.closes) {
            shown.home->showSideController();
            env.advance(KMSideMenuController::kSlideDuration);
        }
    }
}

TEST_F(KMSideMenuControllerTest, LoggedOutTheUserButtonAsksForALogInInstead) {
    KMUserProfileModel::sharedModel()->isLogin = false;
    shown.home->onShowContactClicked();
    env.advance(1);
    // Logged out, the handler presents the login screen; the drawer gets no callbacks and the
    // dimming stays hidden.
    EXPECT_TRUE(std::dynamic_pointer_cast<KMLoginViewController>(shown.navigation->presentedViewController()));
    EXPECT_TRUE(shown.drawer->log.empty());
    EXPECT_TRUE(dimming()->hidden);
}

}  // namespace
