/*
 * Checks KMAutoScrollLabel, which scrolls text wider than the view in passes. Each pass follows a
 * 1.5 s pause and lasts the text width divided by the speed. A copy of the text trails the text by
 * a 20-point gap, and a gradient mask fades the edges, showing only the trailing edge while
 * resting and both while moving. Time moves only through env.advance, so tests step to just before
 * and just after each change. Other cases cover text that fits, repeated and new text,
 * right-moving text, inputs that allow no movement, late speed changes, foreground notifications
 * and relayout after new frames or fade lengths.
 */
#include "KMUIKit/KMAutoScrollLabel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/NotificationCenter.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// A label of 200 × 20 points whose font makes every letter 5 points wide, so that 60 letters
// are exactly 300 points.
class KMAutoScrollLabelTest : public ::testing::Test {
protected:
    // Size 10 makes each letter 5 wide, the basis of every width below.
    KMAutoScrollLabelTest() { label->setFont(ui::Font::system(10)); }

    static std::string letters(int count) { return std::string(static_cast<std::size_t>(count), 'a'); }
    // A label without a mask gives an empty list, so checks can compare either case directly.
    std::vector<double> maskLocations() const { return label->layer.mask ? label->layer.mask->locations : std::vector<double>{}; }

    testsupport::TaskEnvironment env;
    std::shared_ptr<KMAutoScrollLabel> label = ui::make<KMAutoScrollLabel>(ui::Rect{0, 0, 200, 20});
};

TEST_F(KMAutoScrollLabelTest, ATextThatFitsStaysStillWithoutFadeAndFollowsTheAlignment) {
    label->textAlignment = ui::TextAlignment::Center;
    // Thirty letters are 150 points and fit inside 200, so the label never scrolls.
    label->setText(letters(30));
    env.advance(30);

    EXPECT_FALSE(label->scrolling());
    EXPECT_EQ(label->layer.mask, nullptr);
    EXPECT_EQ(label->mainLabel()->frame(), (ui::Rect{0, 0, 200, 20}));
    EXPECT_EQ(label->mainLabel()->textAlignment, ui::TextAlignment::Center);
    EXPECT_TRUE(label->labels[1]->hidden);
    EXPECT_EQ(label->scrollView->contentOffset(), (ui::Point{0, 0}));
    EXPECT_EQ(label->scrollView->contentSize(), (ui::Size{200, 20}));
}

TEST_F(KMAutoScrollLabelTest, AWideTextRestsWithTheRightEdgeFadedThenMovesByItsWidthAndTheGap) {
    label->setText(letters(60));
    // f is the share of the 200-point mask that each faded edge takes when the fade is 7 points.
    const double f = 7.0 / 200;

    // The copy follows 20 points after the end of the text.
    EXPECT_EQ(label->mainLabel()->frame(), (ui::Rect{0, 0, 300, 20}));
    EXPECT_EQ(label->labels[1]->frame(), (ui::Rect{320, 0, 300, 20}));
    EXPECT_FALSE(label->labels[1]->hidden);
    // The content spans the copy's start at 320 plus one view width: 320 + 200 = 520.
    EXPECT_EQ(label->scrollView->contentSize(), (ui::Size{520, 20}));
    EXPECT_EQ(label->scrollView->contentOffset(), (ui::Point{320, 0})) << "the pass's end value applies at once";

    // Resting: only the right edge fades.
    EXPECT_FALSE(label->scrolling());
    // The first two stops coincide at 0, so the left edge has no fade, and alpha runs from 1 to 0
    // across the right 7 points.
    EXPECT_EQ(maskLocations(), (std::vector<double>{0, 0, 1 - f, 1}));
    ASSERT_TRUE(label->layer.mask);
    EXPECT_EQ(label->layer.mask->startPoint, (ui::Point{0, 0.5}));
    EXPECT_EQ(label->layer.mask->bounds, (ui::Rect{0, 0, 200, 20}));
    EXPECT_EQ(label->layer.mask->position, (ui::Point{100, 10}));
    EXPECT_DOUBLE_EQ(label->layer.mask->alphaAt(0), 1);
    EXPECT_DOUBLE_EQ(label->layer.mask->alphaAt(1), 0);

    env.advance(1.49);
    EXPECT_FALSE(label->scrolling());
    // The two steps add up to exactly 1.5 s, the moment the pass starts.
    env.advance(0.01);
    EXPECT_TRUE(label->scrolling()) << "moving after 1.5 s";
    EXPECT_EQ(maskLocations(), (std::vector<double>{0, f, 1 - f, 1})) << "both edges fade while moving";

    // With the earlier 0.01 this reaches 9.99 + 0.01 = 10 s into the pass.
    env.advance(9.99);
    EXPECT_TRUE(label->scrolling()) << "300 points at 30 points a second take 10 s";
    env.advance(0.01);
    EXPECT_FALSE(label->scrolling()) << "the pass ended and the next pause began";
    EXPECT_EQ(maskLocations(), (std::vector<double>{0, 0, 1 - f, 1}));
    env.advance(1.5);
    EXPECT_TRUE(label->scrolling()) << "the next pass follows its pause";
}

TEST_F(KMAutoScrollLabelTest, SettingTheSameTextAgainDoesNotRestartThePause) {
    // Setting identical text keeps the pause already under way, so scrolling begins 1.5 s after
    // the first set.
    label->setText(letters(60));
    env.advance(1.0);
    label->setText(letters(60));
    env.advance(0.5);
    EXPECT_TRUE(label->scrolling());

    // A different text restarts the pause from 0.
    label->setText(letters(61));
    EXPECT_FALSE(label->scrolling()) << "a new text starts over";
    env.advance(1.49);
    EXPECT_FALSE(label->scrolling());
    env.advance(0.01);
    EXPECT_TRUE(label->scrolling());
}

TEST_F(KMAutoScrollLabelTest, MovingRightNoEdgeFadesWhileTheTextRests) {
    label->setScrollDirection(KMAutoScrollLabel::kScrollRight);
    label->setText(letters(60));
    const double f = 7.0 / 200;
    // Moving right, the resting offset is 0 and neither edge fades; both fade once the pass starts
    // at 1.5 s.
    EXPECT_EQ(label->scrollView->contentOffset(), (ui::Point{0, 0})) << "the pass ends where the text stands alone";
    EXPECT_EQ(maskLocations(), (std::vector<double>{0, 0, 1, 1}));
    env.advance(1.5);
    EXPECT_EQ(maskLocations(), (std::vector<double>{0, f, 1 - f, 1}));
}

TEST_F(KMAutoScrollLabelTest, LabelsThatCannotMoveGetNoPassAndNoMask) {
    struct Case {
        const char* name;
        std::string text;
        float speed;
        double width;
    };
    // Each case makes movement impossible: the text is empty, the speed is zero or negative, or
    // the view has no width.
    const Case cases[] = {
        {"empty text", "", 30, 200},
        {"speed zero", letters(60), 0, 200},
        {"negative speed", letters(60), -5, 200},
        {"zero width", letters(60), 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = ui::make<KMAutoScrollLabel>(ui::Rect{0, 0, c.width, 20});
        other->setFont(ui::Font::system(10));
        other->setScrollSpeed(c.speed);
        other->setText(c.text);
        // Even an explicit request and 20 s of time give no pass, no mask and no copy.
        other->scrollLabelIfNeeded();
        env.advance(20);
        EXPECT_FALSE(other->scrolling());
        EXPECT_EQ(other->layer.mask, nullptr);
        EXPECT_EQ(other->scrollView->contentOffset(), (ui::Point{0, 0}));
        EXPECT_TRUE(other->labels[1]->hidden);
    }
}

TEST_F(KMAutoScrollLabelTest, ASpeedThatBecomesUsableStartsThePasses) {
    label->setScrollSpeed(0);
    label->setText(letters(60));
    env.advance(5);
    EXPECT_FALSE(label->scrolling());
    // Raising the speed starts passes without setting the text again; at 60 points a second the
    // 300-point pass lasts 5 s.
    label->setScrollSpeed(60);
    env.advance(1.5);
    EXPECT_TRUE(label->scrolling());
    env.advance(5);
    EXPECT_FALSE(label->scrolling()) << "300 points at 60 points a second take 5 s";
}

TEST_F(KMAutoScrollLabelTest, ReturningToTheForegroundStartsAPassOnlyWhenObserved) {
    label->setText(letters(60));
    env.advance(2);
    // A pass ended by removing its animation schedules no further pause or pass.
    label->scrollView->layer.removeAllAnimations();   // the system stopped the pass
    EXPECT_FALSE(label->scrolling());
    env.advance(30);
    EXPECT_FALSE(label->scrolling()) << "a pass cut short does not start the next";

    // The label ignores activation until it is asked to observe.
    base::NotificationCenter::defaultCenter().post(base::kApplicationDidBecomeActive);
    env.advance(1.5);
    EXPECT_FALSE(label->scrolling()) << "nobody asked the label to listen";

    label->observeApplicationNotifications();
    // Once observing, entering the foreground starts the cycle again with a 1.5 s pause.
    base::NotificationCenter::defaultCenter().post(base::kApplicationWillEnterForeground);
    env.advance(1.5);
    EXPECT_TRUE(label->scrolling());
}

TEST_F(KMAutoScrollLabelTest, ANewFrameOrFadeLengthLaysTheTextOutAgain) {
    label->setText(letters(60));
    label->setFrame({0, 0, 400, 20});
    // At 400 wide the 300-point text fits, so the mask is removed and the copy hidden.
    EXPECT_EQ(label->layer.mask, nullptr) << "the text fits the wider view";
    EXPECT_TRUE(label->labels[1]->hidden);

    label->setFrame({0, 0, 100, 20});
    label->setFadeLength(10);
    // Each new frame or fade length rebuilds the mask: a 10-point fade on a 100-point view stops
    // at 1 - 0.1.
    EXPECT_EQ(maskLocations(), (std::vector<double>{0, 0, 1 - 10.0 / 100, 1}));
    // The intrinsic width is 0, so the text never sets the label's width, while its height comes
    // from the main label.
    EXPECT_EQ(label->intrinsicContentSize().width, 0);
    EXPECT_EQ(label->intrinsicContentSize().height, label->mainLabel()->sizeThatFits({}).height);
}

}  // namespace
