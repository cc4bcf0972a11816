/*
 * Checks AJPositionView, the map pin with a text callout, a wash button, a loading spinner and a
 * hopping picture. updateState(state, text) picks the text, colour, button title and button
 * visibility for states 1–5. It sizes the name label to its text with a per-state minimum height
 * and grows the callout upward so its bottom stays at y 40. It also recentres the pin on its
 * superview, and an unknown state does only that. measured() lays the same text out in a separate
 * 16 pt, three-line label to get the height the pin is expected to use.
 */
#include <gtest/gtest.h>

#include <string>

#include "KMUIKit/UIColorKMKit.h"
#include "ordering/AJPositionView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Make.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// One text that fits on a single line and one long enough to wrap. The first test's last check
// confirms the long one really exceeds 35 pt.
const std::string kOneLine = "请拖动到停车位置";
const std::string kThreeLines = "当前位置暂不在服务范围内，请拖动地图选择其他位置，或者稍后再试一次，谢谢您的支持与理解";
// Text colours expected after state 1 (kRed) and state 3 (kLoadingGreen); state 4 must keep
// whichever came before it.
const ui::Color kRed = ui::Color::rgba(0.9843, 0.3632, 0.2968);
const ui::Color kLoadingGreen = ui::Color::rgba(0.0586, 0.8359, 0.5351);

class AJPositionViewTest : public ::testing::Test {
protected:
    AJPositionViewTest() {
        // Added to a 320 × 480 map so that recentring has a superview to measure against.
        map->addSubview(pin);
        pin->setImage(ui::Image::named("PositionLogo"));
    }

    // The height the label takes for a text at a fitting width, measured apart from the pin.
    double measured(const std::string& text, double width) {
        auto label = ui::make<ui::Label>();
        label->font = ui::Font::system(16);
        label->numberOfLines = 3;
        label->setText(text);
        return label->sizeThatFits({width, 100}).height;
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::View> map = ui::make<ui::View>(ui::Rect{0, 0, 320, 480});
    std::shared_ptr<AJPositionView> pin = AJPositionView::create({0, 0, 260, 90});
};

TEST_F(AJPositionViewTest, EachStateSizesTheCalloutAroundItsTextAboveThePin) {
    // minimum is the floor on the label height, fitWidth is the width the text is measured at (240
    // in state 4, 250 otherwise), and button says whether the wash button shows.
    struct Case { int state; const std::string& text; double minimum; double fitWidth; bool button; };
    const Case cases[] = {
        {1, kOneLine, 35, 250, false}, {1, kThreeLines, 35, 250, false}, {2, kOneLine, 30, 250, true},
        {2, kThreeLines, 30, 250, true}, {3, kOneLine, 35, 250, false}, {3, kThreeLines, 35, 250, false},
        {4, kOneLine, 30, 240, true},  {4, kThreeLines, 30, 240, true}, {5, kOneLine, 30, 250, true},
        {5, kThreeLines, 30, 250, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + c.text);
        pin->updateState(c.state, c.text);
        // State 2 wraps the given time text in a fixed prefix and suffix, so that longer line is
        // what gets measured.
        const std::string shown = c.state == 2 ? "洁途小哥预计" + c.text + "到达" : c.text;
        const double h = std::max(c.minimum, measured(shown, c.fitWidth));
        EXPECT_EQ(pin->nameView->frame(), (ui::Rect{10, 5, 240, h}));
        EXPECT_EQ(pin->washButton->hidden, !c.button);
        const ui::Rect callout = pin->calloutView->frame();
        EXPECT_EQ(callout.maxY(), 40) << "the bubble always ends at the pin";
        if (c.button) {
            EXPECT_EQ(pin->washButton->frame(), (ui::Rect{40, h + 10, 180, 35}));
            // With the button, the callout is h + 60 tall, running from -(h + 20) to 40, with the
            // 35 pt button at h + 10. Without it, the callout is h + 20 tall, from 20 - h to 40.
            EXPECT_EQ(callout, (ui::Rect{0, -(h + 20), 260, h + 60}));
        } else {
            EXPECT_EQ(callout, (ui::Rect{0, 20 - h, 260, h + 20}));
        }
        // The pin's centre sits 40 pt above its superview's centre: (160, 240 - 40) here, and
        // (200, 300 - 40) once the map grows to 400 × 600 in a later test.
        EXPECT_EQ(pin->center(), (ui::Point{160, 200}));
    }
    // A one-line message: 35 pt of text in a 55 pt bubble from -15 to 40.
    pin->updateState(1, kOneLine);
    EXPECT_EQ(pin->calloutView->frame(), (ui::Rect{0, -15, 260, 55}));
    EXPECT_GT(measured(kThreeLines, 250), 35) << "the long text must really take more lines";
}

TEST_F(AJPositionViewTest, TheEstimateShowsOnlyTheTimeInGreen) {
    pin->updateState(2, "今天14:30");
    const auto& line = pin->nameView->attributedText();
    EXPECT_EQ(line.string(), "洁途小哥预计今天14:30到达");
    for (std::size_t i = 0; i < line.length(); ++i) {
        // The prefix takes indices 0–5 and the seven-character time takes 6–12. Only the time is
        // green; everything else is black.
        const bool inserted = i >= 6 && i < 13;
        EXPECT_EQ(line.attributesAt(i).color, inserted ? KMKit::greenTextColor() : ui::Color::blackColor()) << i;
    }
}

TEST_F(AJPositionViewTest, StatesThatKeepTheColourOrTitleKeepThePreviousOne) {
    pin->updateState(3, "服务时间预计中...");
    pin->updateState(4, "可预约");
    // State 4 set no colour of its own, so the colour of the state 3 before it remains.
    EXPECT_EQ(pin->nameView->textColor, kLoadingGreen);
    pin->updateState(1, "网络不可用");
    pin->updateState(4, "可预约");
    EXPECT_EQ(pin->nameView->textColor, kRed);

    EXPECT_EQ(pin->washButton->titleForState(ui::ControlState::Normal), std::optional<std::string>("我要洗车"));
    pin->updateState(5, "请登录");
    pin->updateState(2, "今天14:30");
    // State 2 does not retitle the button, so the title set by state 5 remains.
    EXPECT_EQ(pin->washButton->titleForState(ui::ControlState::Normal), std::optional<std::string>("立即登录"));

    const ui::Rect before = pin->calloutView->frame();
    map->setFrame({0, 0, 400, 600});
    // State 9 is none of 1–5. The frame, text and title stay, but the pin still moves to the
    // resized map's centre.
    pin->updateState(9, "ignored");
    EXPECT_EQ(pin->calloutView->frame(), before);
    EXPECT_EQ(pin->nameView->text(), "洁途小哥预计今天14:30到达");
    EXPECT_EQ(pin->center(), (ui::Point{200, 260})) << "an unknown state still recentres";
}

TEST_F(AJPositionViewTest, TheSpinnerTurnsInTheLoadingStateAndResumesAfterTheBackground) {
    auto& spinner = *pin->loadingView;
    pin->updateState(3, "服务时间预计中...");
    EXPECT_FALSE(spinner.hidden);
    EXPECT_TRUE(spinner.isLoading());
    ASSERT_TRUE(spinner.layer.animationForKey(AJActivityLoadingView::kRotationKey));
    EXPECT_EQ(spinner.layer.animationForKey(AJActivityLoadingView::kRotationKey)->duration, 3);

    spinner.layer.removeAllAnimations();   // what going to the background does to animations
    // The foreground notification restores the rotation only while the spinner is loading. After
    // state 1 it stays hidden with no animation.
    base::NotificationCenter::defaultCenter().post(base::kApplicationWillEnterForeground);
    EXPECT_TRUE(spinner.layer.animationForKey(AJActivityLoadingView::kRotationKey));

    pin->updateState(1, "网络不可用");
    EXPECT_TRUE(spinner.hidden);
    EXPECT_FALSE(spinner.isLoading());
    base::NotificationCenter::defaultCenter().post(base::kApplicationWillEnterForeground);
    EXPECT_TRUE(spinner.hidden);
    EXPECT_FALSE(spinner.layer.animationForKey(AJActivityLoadingView::kRotationKey));
}

TEST_F(AJPositionViewTest, ThePictureStandsOnTheBottomEdgeAndHops) {
    // The picture is centred across the 260 pt pin (117 + 13 = 130), and its bottom meets the
    // pin's 90 pt bottom edge (48 + 42).
    EXPECT_EQ(pin->portraitImageView->frame(), (ui::Rect{117, 48, 26, 42}));
    pin->setNewPosition();
    // setNewPosition raises the centre by half the picture's height, from 69 to 48, and the
    // picture lands back 0.25 s later.
    EXPECT_EQ(pin->portraitImageView->center(), (ui::Point{130, 48})) << "half a picture up";
    env.advance(0.25);
    EXPECT_EQ(pin->portraitImageView->center(), (ui::Point{130, 69}));

    // The callout starts invisible, and setCalloutViewHidden only toggles its alpha between 0 and
    // 1.
    EXPECT_EQ(pin->calloutView->alpha(), 0);
    pin->setCalloutViewHidden(false);
    EXPECT_EQ(pin->calloutView->alpha(), 1);
    pin->setCalloutViewHidden(true);
    EXPECT_EQ(pin->calloutView->alpha(), 0);
}

}  // namespace
