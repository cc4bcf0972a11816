/*
 * Exercises the shared RecordHUD overlay through its static show, dismiss and setter calls, using
 * virtual time for the fade. show builds a touch-less overlay window that becomes key and covers
 * the main screen with a half-transparent black view holding a picture, a hint label and a time
 * label. dismiss drops the alpha to zero at once and tears down only after kFadeSeconds: it
 * removes the window, releases the picture, empties the labels and gives key status back to the
 * app's window. A show during the fade must keep the overlay.
 */
#include <gtest/gtest.h>

#include "chat/RecordHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class RecordHUDTest : public ::testing::Test {
protected:
    // The app's own window is made key first so the dismiss test can check that key status returns
    // to it.
    RecordHUDTest() { window->makeKeyAndVisible(); }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<RecordHUD> hud = RecordHUD::shared();
};

TEST_F(RecordHUDTest, ShowsTheLevelHintAndTimeInAWindowOfItsOwnThatTakesNoTouches) {
    // Setters called before the first show find no labels and must not create them.
    RecordHUD::setTitle("x");
    RecordHUD::setImage("mic_3.png");
    EXPECT_FALSE(hud->titleLabel()) << "nothing to set before the first show";

    RecordHUD::show();
    const auto overlay = hud->overlayWindow();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(ui::Window::keyWindow(), overlay);
    EXPECT_FALSE(overlay->userInteractionEnabled);
    EXPECT_EQ(hud->superview(), overlay);
    EXPECT_EQ(hud->frame(), ui::Application::shared().mainScreenBounds);
    EXPECT_EQ(hud->backgroundColor(), ui::Color::blackColor().withAlpha(0.5));
    EXPECT_EQ(hud->alpha(), 1);
    // The picture is centred on the 320 pt wide screen (83 + 154 / 2 = 160), matching the labels'
    // centre x of 160.
    EXPECT_EQ(hud->imgView()->frame(), (ui::Rect{83, 194, 154, 180}));
    // show resets the picture to mic_0 whatever was set before. A name given with .png is reported
    // without the extension, as the mic_3 check below shows.
    EXPECT_EQ(hud->imgView()->image->name(), "mic_0");
    EXPECT_EQ(hud->imgView()->layer.cornerRadius, 10);
    EXPECT_EQ(hud->titleLabel()->text(), "离开按钮取消录音");
    EXPECT_EQ(hud->titleLabel()->center(), (ui::Point{160, 349}));
    EXPECT_EQ(hud->timeLabel()->text(), "录音: 0\"");
    EXPECT_EQ(hud->timeLabel()->center(), (ui::Point{160, 207}));

    RecordHUD::setImage("mic_3.png");
    RecordHUD::setTimeTitle("录音: 3\"");
    EXPECT_EQ(hud->imgView()->image->name(), "mic_3");
    EXPECT_EQ(hud->timeLabel()->text(), "录音: 3\"");
}

TEST_F(RecordHUDTest, DismissingFadesThenEmptiesItAndGivesTheKeyBack) {
    RecordHUD::show();
    const auto firstPicture = hud->imgView();
    RecordHUD::dismiss();
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_TRUE(hud->overlayWindow()) << "still there while it fades";
    // Only after the whole fade is the overlay removed and the view emptied.
    env.advance(RecordHUD::kFadeSeconds);
    EXPECT_FALSE(hud->overlayWindow());
    EXPECT_FALSE(hud->superview());
    EXPECT_FALSE(hud->imgView());
    EXPECT_EQ(hud->titleLabel()->text(), "");
    EXPECT_EQ(hud->timeLabel()->text(), "");
    EXPECT_EQ(ui::Window::keyWindow(), window);

    RecordHUD::show();
    EXPECT_NE(hud->imgView(), firstPicture) << "a new picture for each show";
    EXPECT_EQ(hud->titleLabel()->text(), "离开按钮取消录音");
}

TEST_F(RecordHUDTest, AShowDuringTheFadeKeepsTheOverlay) {
    RecordHUD::show();
    RecordHUD::dismiss();
    env.advance(0.1);
    // This show comes 0.1 s into the fade, and the pending teardown must not remove what it
    // rebuilt.
    RecordHUD::show();
    env.advance(1);
    EXPECT_TRUE(hud->overlayWindow());
    EXPECT_EQ(hud->alpha(), 1);
    EXPECT_TRUE(hud->imgView());
    EXPECT_EQ(hud->titleLabel()->text(), "离开按钮取消录音");
}

}  // namespace
