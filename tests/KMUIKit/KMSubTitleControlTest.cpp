/*
 * Tests the title control: a title, an optional subtitle line with its icon, and a title marker.
 * Parts are laid out in whole points and centred on the 320-point screen. The tests also check tap
 * handling and fonts. setTitle sets both texts in one call. A nullopt subtitle hides the subtitle
 * line and the marker and gives the title the control's full bounds.
 */
#include "KMUIKit/KMSubTitleControl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/TaskEnvironment.h"

namespace {

class KMSubTitleControlTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;   // a 320-point-wide main screen
};

TEST_F(KMSubTitleControlTest, ThePartsAreLaidOutInWholePointsCentredOnTheScreen) {
    struct Case {
        const char* name;
        ui::Rect frame;
        std::optional<std::string> subTitle;
        ui::Rect title;
        std::optional<ui::Rect> subTitleFrame;   // none: hidden
        std::optional<ui::Rect> marker;          // none: hidden
    };
    // With a subtitle, the title moves down to y 14 and is inset 10 points each side (300 by 30).
    // The 80 by 14 subtitle is centred at x 120, and the marker sits at (305, 24). The fraction
    // case expects exactly this full-width layout.
    const Case cases[] = {
        {"full width with a subtitle", {0, 0, 320, 44}, "望京SOHO", {10, 14, 300, 30}, ui::Rect{120, 0, 80, 14},
         ui::Rect{305, 24, 24, 15}},
        {"full width without a subtitle", {0, 0, 320, 44}, std::nullopt, {0, 0, 320, 44}, std::nullopt, std::nullopt},
        {"inset without a subtitle", {60, 0, 200, 44}, std::nullopt, {0, 0, 200, 44}, std::nullopt, std::nullopt},
        // Off centre to the left: the space on the right (70) decides, and the title moves
        // right so that it is centred on the screen.
        {"off centre without a subtitle", {40, 0, 210, 44}, std::nullopt, {30, 0, 180, 44}, std::nullopt, std::nullopt},
        {"fractions cut towards zero", {0.7, 0, 319.9, 44.9}, "x", {10, 14, 300, 30}, ui::Rect{120, 0, 80, 14},
         ui::Rect{305, 24, 24, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh control, so no state carries over from an earlier case.
        auto control = ui::make<KMSubTitleControl>(c.frame);
        control->setTitle("洗车", c.subTitle);
        EXPECT_EQ(control->titleLabel->frame(), c.title);
        EXPECT_EQ(control->titleLabel->text(), "洗车");
        EXPECT_EQ(control->subTitleLabel->hidden, !c.subTitleFrame);
        if (c.subTitleFrame) {
            EXPECT_EQ(control->subTitleLabel->frame(), *c.subTitleFrame);
            EXPECT_EQ(control->subTitleLabel->text(), *c.subTitle);
            // The subtitle's icon has a fixed 22 by 15 frame at the label's origin.
            EXPECT_EQ(control->subTitleSubscript->frame(), (ui::Rect{0, 0, 22, 15}));
        }
        EXPECT_EQ(control->titleSubscript->hidden, !c.marker);
        if (c.marker) {
            EXPECT_EQ(control->titleSubscript->frame(), *c.marker);
        }
    }
}

TEST_F(KMSubTitleControlTest, ANilSubtitleAfterASubtitleHidesTheLineItsIconAndTheMarker) {
    auto control = ui::make<KMSubTitleControl>(ui::Rect{0, 0, 320, 44});
    control->setTitle("洗车", "望京SOHO");
    ASSERT_FALSE(control->subTitleLabel->hidden);
    control->setTitle("订单", std::nullopt);
    EXPECT_TRUE(control->subTitleLabel->hidden);
    // The icon is a child of the subtitle label, so hiding the label also hides the icon.
    EXPECT_EQ(control->subTitleSubscript->superview(), control->subTitleLabel) << "the icon hides with its line";
    EXPECT_TRUE(control->titleSubscript->hidden);
    EXPECT_EQ(control->titleLabel->frame(), (ui::Rect{0, 0, 320, 44}));
    EXPECT_EQ(control->subTitle(), std::nullopt);
}

TEST_F(KMSubTitleControlTest, ATapAnywhereIsATapOnTheControl) {
    auto control = ui::make<KMSubTitleControl>(ui::Rect{0, 0, 320, 44});
    control->setTitle("洗车", "望京SOHO");
    int taps = 0;
    control->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++taps; });
    for (const ui::Point point : {ui::Point{160, 30}, ui::Point{160, 5}, ui::Point{310, 30}}) {
        // Hit testing returns the control itself for points on the title, the subtitle and the
        // marker, so no child view takes the touch.
        EXPECT_EQ(control->hitTest(point), control) << point.x << "," << point.y;
    }
    EXPECT_TRUE(control->tap());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(control->titleLabel->font(), ui::Font::boldSystem(17));
    EXPECT_EQ(control->subTitleLabel->font, ui::Font::system(12));
}

}  // namespace
