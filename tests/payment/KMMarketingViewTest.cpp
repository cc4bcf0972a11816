/*
 * Tests the marketing pop-up. show makes a view, sets the recording delegate and calls
 * showWithData. The view sizes its card to the HTML text, counts display_seconds down once a
 * second and closes itself at zero without a report. Its buttons report use or discare to the
 * delegate once, stop the timer and close the pop-up.
 */
#include "payment/KMMarketingView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMMarketingModel.h"
#include "platform/base/Timer.h"
#include "platform/ui/TextMeasurer.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using harness::text;
using Log = std::vector<std::string>;

class RecordingMarketingDelegate : public KMMarketingDelegate {
public:
    Log log;
    void useMarketingWithMarketingid(const std::string& id) override { log.push_back("use " + id); }
    void discareMarketingWithMarketingid(const std::string& id) override { log.push_back("discare " + id); }
};

// The default content wraps part of the text in a link; the marketing id m42 appears in every
// report.
KMMarketingModel offer(std::int64_t seconds, const char* content = "本单立减<a href='https://m.example/o'>5元</a>") {
    KMMarketingModel model;
    model.marketingid = "m42";
    model.display_content = content;
    model.cancel_name = "不用了";
    model.accept_name = "立即使用";
    model.display_seconds = seconds;
    return model;
}

// Frames are kept as centre and size, so thirds of a width come back rounded.
::testing::AssertionResult near(const ui::Rect& actual, const ui::Rect& expected) {
    // Each of x, y, width and height must match within 1e-9; a failure prints only the actual
    // rectangle.
    const double values[][2] = {{actual.x(), expected.x()},
                                {actual.y(), expected.y()},
                                {actual.width(), expected.width()},
                                {actual.height(), expected.height()}};
    for (const auto& pair : values) {
        if (std::abs(pair[0] - pair[1]) > 1e-9) {
            return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ", " << actual.width() << ", "
                                                 << actual.height() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

class MarketingViewTest : public accounttest::AccountScreenTest {
protected:
    std::shared_ptr<KMMarketingView> show(const KMMarketingModel& data) {
        auto popup = KMMarketingView::create();
        // The delegate is set before showWithData.
        popup->marketingDelegate = listener;
        popup->showWithData(data);
        return popup;
    }
    bool shown() const { return tester.has(harness::ofType<KMMarketingView>("marketing pop-up")); }

    std::shared_ptr<RecordingMarketingDelegate> listener = std::make_shared<RecordingMarketingDelegate>();
};

// The text height m is rounded up to a whole point. The message area h is m + 20 but at least 30,
// the card is h + 52 tall, and the buttons sit at y h + 15. Empty text gives m 0, h 30, a card 82
// tall and buttons at 45; the 290-point width splits into thirds.
TEST_F(MarketingViewTest, TheCardGrowsWithItsTextAndTheButtonsSit15PointsBelowIt) {
    const double line = ui::TextMeasurer::shared().lineHeight(ui::Font::system(15));
    struct Case {
        const char* name;
        const char* content;
        double m;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"one line", "本单立减5元", std::ceil(line)},
        {"two lines by <br>", "本单立减<br>5元", std::ceil(2 * line)},
        {"a link measured as shown", "<a href=\"https://m.kamuro.cn/coupon?id=12345&amp;from=marketing\">领取</a>本单立减5元",
         std::ceil(line)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto popup = show(offer(5, c.content));
        const double w = 290;
        const double h = c.m + 20 > 30 ? c.m + 20 : 30;
        EXPECT_EQ(popup->sizeFitMessage(), c.m);
        EXPECT_EQ(popup->baseView->frame(), (ui::Rect{15, 84, w, h + 52}));
        EXPECT_EQ(popup->logoImageView->frame(), (ui::Rect{10, 10, 27, 40}));
        EXPECT_EQ(popup->messageBgImageView->frame(), (ui::Rect{42, 10, w - 52, h}));
        EXPECT_EQ(popup->htmlLabel->frame(), (ui::Rect{20, 10, w - 82, c.m}));
        EXPECT_TRUE(near(popup->timeLabel->frame(), {0, h + 15, w / 3, 32}));
        EXPECT_TRUE(near(popup->leftButton->frame(), {w / 3 + 5, h + 15, w / 3 - 10, 32}));
        EXPECT_TRUE(near(popup->rightButton->frame(), {2 * w / 3, h + 15, w / 3 - 10, 32}));
        // Each case hides its pop-up and lets the clock run so that the next case starts with none
        // shown.
        popup->hide();
        env.advance(1);
    }
}

TEST_F(MarketingViewTest, ItShowsTheOfferAndClosesItselfAfterItsSecondsWithoutAReport) {
    auto popup = show(offer(1));
    EXPECT_TRUE(shown());
    // The label shows the remaining seconds, and the HTML label's text keeps only the shown words
    // without tags.
    EXPECT_EQ(popup->timeLabel->text(), "(1秒内关闭)");
    EXPECT_EQ(popup->htmlLabel->text(), "本单立减5元");
    EXPECT_EQ(popup->leftButton->currentTitle(), "不用了");
    EXPECT_EQ(popup->rightButton->currentTitle(), "立即使用");
    // One tick ends the count, and the fade then removes the view; no button was pressed, so
    // nothing is reported.
    env.advance(1);
    env.advance(KMAlertView::kFadeDuration);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(listener->log.empty());
    EXPECT_FALSE(popup->timer);
}

// A count of zero or less shows 0, never a negative number, and closes at the first tick.
TEST_F(MarketingViewTest, ACountOfZeroOrLessClosesAtTheFirstTickAndNeverShowsANegativeTime) {
    for (const int seconds : {0, -3}) {
        SCOPED_TRACE(seconds);
        auto popup = show(offer(seconds));
        EXPECT_EQ(popup->timeLabel->text(), "(0秒内关闭)");
        env.advance(1);
        env.advance(KMAlertView::kFadeDuration);
        EXPECT_FALSE(shown());
        EXPECT_TRUE(listener->log.empty());
    }
}

// After two of five ticks, 3 seconds remain. The use button reports once and drops the timer, so
// later ticks add no reports. The decline button reports discare with the same id.
TEST_F(MarketingViewTest, AButtonReportsOnceWithTheOfferAndStopsTheCountDown) {
    auto popup = show(offer(5));
    env.advance(2);
    EXPECT_EQ(popup->timeLabel->text(), "(3秒内关闭)");
    ASSERT_TRUE(tester.tap(popup->rightButton));
    EXPECT_EQ(listener->log, (Log{"use m42"}));
    EXPECT_FALSE(popup->timer);
    env.advance(10);
    EXPECT_EQ(listener->log, (Log{"use m42"}));
    EXPECT_FALSE(shown());

    auto declined = show(offer(5));
    ASSERT_TRUE(tester.tap(declined->leftButton));
    EXPECT_EQ(listener->log, (Log{"use m42", "discare m42"}));
}

TEST_F(MarketingViewTest, WithoutADelegateAButtonOnlyCloses) {
    auto popup = show(offer(5));
    // Resetting the fixture's pointer is how the test takes the delegate away; the tap must still
    // close the pop-up.
    listener.reset();
    ASSERT_TRUE(tester.tap(popup->rightButton));
    env.advance(1);
    EXPECT_FALSE(shown());
}

TEST_F(MarketingViewTest, ATappedLinkDoesNothing) {
    auto popup = show(offer(5));
    // "本单立减" takes four 15-point characters; the link "5元" follows.
    const ui::Point onLink{62, popup->htmlLabel->bounds().height() / 2};
    // tapAt returns true because the link takes the tap, yet nothing is reported and the pop-up
    // stays up.
    EXPECT_TRUE(popup->htmlLabel->tapAt(onLink, 1)) << "the link takes the tap";
    EXPECT_TRUE(listener->log.empty());
    EXPECT_TRUE(shown());
    popup->hide();
}

}  // namespace
