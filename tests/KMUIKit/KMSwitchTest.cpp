/*
 * Tests the fixed-size switch and the button style helpers. The switch keeps a 40 by 34 size
 * whatever frame it is given and shows an on or off image for its state. It sends ValueChanged
 * only when the state really changes, whether from a tap or from setOn. The style helpers set a
 * button's background images, title colour, rounded corners and border. Applying a style again, or
 * applying another style, leaves a predictable result.
 */
#include <gtest/gtest.h>

#include "KMUIKit/KMSwitch.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KMSwitchTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();
};

TEST_F(KMSwitchTest, ASwitchIsAlwaysFortyByThirtyFour) {
    auto toggle = KMSwitch::create();
    EXPECT_EQ(toggle->frame(), ui::Rect(0, 0, 40, 34));
    toggle->setFrame({10, 20, 100, 100});
    // setFrame keeps the requested origin but forces the size back to 40 by 34; sizeToFit keeps
    // the same size.
    EXPECT_EQ(toggle->frame(), ui::Rect(10, 20, 40, 34));
    toggle->sizeToFit();
    EXPECT_EQ(toggle->frame(), ui::Rect(10, 20, 40, 34));
    toggle->layoutIfNeeded();
    // After layout, the image view fills the switch's bounds.
    EXPECT_EQ(toggle->imageView->frame(), ui::Rect(0, 0, 40, 34));
}

TEST_F(KMSwitchTest, TapsFlipItAndOnlyRealChangesAreReported) {
    auto toggle = KMSwitch::create();
    // The switch is added to the screen so that tap() can reach it.
    screen.root->view()->addSubview(toggle);
    int changes = 0;
    toggle->addTarget(ui::ControlEvent::ValueChanged, [&] { ++changes; });

    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggle->imageView->displayedImage()->name(), "IconGRoundOff");
    toggle->tap();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->imageView->displayedImage()->name(), "IconGRoundOn");
    toggle->tap();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 2);

    // setOn(false) while already off sends nothing. setOn(true) sends one event, so changes made
    // in code are reported like taps.
    toggle->setOn(false);
    EXPECT_EQ(changes, 2);
    toggle->setOn(true);
    EXPECT_EQ(changes, 3);
}

TEST_F(KMSwitchTest, ReplacedImagesShowTheState) {
    auto toggle = KMSwitch::create();
    const auto on = ui::Image::withColor(ui::Color::greenColor(), {20, 20});
    const auto off = ui::Image::withColor(ui::Color::grayColor(), {20, 20});
    toggle->setOnImage(on);
    toggle->setOffImage(off);
    // Replacement images take effect right away, with no state change needed.
    EXPECT_EQ(toggle->imageView->displayedImage(), off);
    toggle->setOn(true);
    EXPECT_EQ(toggle->imageView->displayedImage(), on);
}

TEST_F(KMSwitchTest, ButtonStylesSetFacesColoursAndCorners) {
    struct Case {
        const char* name;
        void (*style)(ui::Button&);
        const char* face;
        ui::Color title;
        double border;
    };
    const Case cases[] = {
        {"green", KMUIIKit::addGreenBgEffect, "GreenButtonImageOff", ui::Color::whiteColor(), 0},
        {"white", KMUIIKit::addWhiteBgEffect, "WhiteButtonImageOff", ui::Color::blackColor(), 1},
        {"orange", KMUIIKit::addOrangeBgEffect, "OrangeButtonImageOff", ui::Color::whiteColor(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = ui::make<ui::Button>();
        button->setTitle("确定");
        c.style(*button);
        // Applying a style a second time must leave the same result as applying it once.
        c.style(*button);   // twice is the same as once
        const auto face = button->backgroundImageForState(ui::ControlState::Normal);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->name(), c.face);
        // Every style uses 5-point cap insets, so the face stretches around its corners, and all
        // styles share one highlighted image.
        EXPECT_EQ(face->capInsets(), (ui::EdgeInsets{5, 5, 5, 5}));
        EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Highlighted)->name(), "CommonButtonImageOn");
        EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), c.title);
        EXPECT_EQ(button->layer.cornerRadius, 4);
        EXPECT_TRUE(button->layer.masksToBounds);
        // Only the white style adds a 1-point border.
        EXPECT_EQ(button->layer.borderWidth, c.border);
        EXPECT_EQ(button->currentTitle(), "确定");
    }
}

TEST_F(KMSwitchTest, AnotherStyleReplacesFacesAndColourButKeepsTheBorder) {
    auto button = ui::make<ui::Button>();
    KMUIIKit::addWhiteBgEffect(*button);
    KMUIIKit::addOrangeBgEffect(*button);
    EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Normal)->name(), "OrangeButtonImageOff");
    EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), ui::Color::whiteColor());
    EXPECT_EQ(button->layer.borderWidth, 1);
    // Switching from white to orange replaces the face and title colour, but the border width and
    // colour set by the white style stay.
    EXPECT_EQ(button->layer.borderColor, ui::Color::white(238.0 / 255.0));
}

}  // namespace
