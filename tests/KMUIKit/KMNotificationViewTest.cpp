/*
 * Tests the notice card shown inside an alert: its layout against the measured height of the
 * notice text, what confirming stores, and the checkbox's images and title. The fixture's show
 * writes a notice for one city id into the app model, saves that id as the last city, then builds
 * an alert, sets a new card as its content and shows it. It advances the task environment one step
 * so presentation and layout finish before any frame is read.
 */
#include "KMUIKit/KMNotificationView.h"

#include <gtest/gtest.h>

#include <string>

#include "KMKit/KMAppInitModel.h"
#include "KMUIKit/KMAlertView.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/TextMeasurer.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

constexpr double kWidth = 290;   // the home passes its view's width less 30

class KMNotificationViewTest : public ::testing::Test {
protected:
    // Shows the card for `notice` in an empty alert, as the home does.
    std::shared_ptr<KMNotificationView> show(const std::string& notice) {
        // The card is expected to find its notice under the saved last city id, so both writes use
        // the same id, 110.
        KMAppInitModel::sharedModel()->citymsg = boost::json::object{{"110", notice}};
        base::UserDefaults::standard().setInteger("last_city_id", 110);
        alert = KMAlertView::create();
        auto card = KMNotificationView::initWithFrame({0, 0, kWidth, 450});
        alert->setContentView(card);
        alert->show();
        env.advance(1);
        return card;
    }
    // Measures the notice as the card's label is expected to: system 14 font, wrapped at kWidth -
    // 20 = 270 points, height limit 1000. The tests can then derive the expected frames from the
    // text alone.
    static double textHeight(const std::string& notice) {
        return ui::TextMeasurer::shared().wrappedSize(notice, ui::Font::system(14), kWidth - 20, 1000).height;
    }

    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();
    std::shared_ptr<KMAlertView> alert;
};

TEST_F(KMNotificationViewTest, TheCardIs170PointsTallerThanTheNoticeUpTo390AndCentredInItsFrame) {
    struct Case { const char* name; std::string notice; };
    const Case cases[] = {
        {"two lines", std::string(30, 'a') + "洗车服务调整，请留意"},
        {"one line", "服务调整"},
        {"very long", [] { std::string text; for (int i = 0; i < 400; ++i) text += "停"; return text; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = show(c.notice);
        // The card is the text height plus 170, cut to a whole point and capped at 390. Text over
        // 220 points tall hits the cap, which the final assertion confirms for the long case. A
        // 390-point card centred in the 450-point frame starts at y 30. The buttons hang from the
        // card's bottom edge: the box at expected - 100 and confirm at expected - 63.
        const double expected = std::min(390.0, std::trunc(textHeight(c.notice) + 170));
        EXPECT_EQ(card->backgroundView->frame(), ui::Rect(0, (450 - expected) / 2, kWidth, expected));
        EXPECT_EQ(card->messageLabel->text(), c.notice);
        EXPECT_EQ(card->messageLabel->frame(), ui::Rect(12, 65, kWidth - 20, textHeight(c.notice)));
        EXPECT_EQ(card->checkButton->frame(), ui::Rect(15, expected - 100, kWidth - 30, 30));
        EXPECT_EQ(card->confirmButton->frame(), ui::Rect(15, expected - 63, kWidth - 30, 45));
    }
    EXPECT_GT(textHeight(cases[2].notice), 220) << "the long notice reaches the cap";
}

TEST_F(KMNotificationViewTest, ConfirmingStoresTheNoticeOnlyWithTheBoxTickedAndClosesTheAlert) {
    struct Case { const char* name; int boxTaps; bool stored; };
    const Case cases[] = {{"box left alone", 0, false}, {"box ticked", 1, true}, {"box ticked and unticked", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the key for each case keeps a notice stored by the ticked case from showing up
        // in the next one.
        base::UserDefaults::standard().removeObject(KMNotificationView::kHiddenNoticeKey);
        auto card = show("本市暂停服务");
        for (int i = 0; i < c.boxTaps; ++i) ASSERT_TRUE(card->checkButton->tap());
        // An odd number of taps leaves the box selected, so only the single-tap case stores the
        // notice.
        EXPECT_EQ(card->checkButton->isSelected(), c.boxTaps % 2 == 1);
        ASSERT_TRUE(card->confirmButton->tap());
        // Lets the alert's dismissal finish before the test checks that it left the view tree.
        env.advance(1);
        EXPECT_EQ(alert->superview(), nullptr) << screen.tree();
        const auto stored = base::UserDefaults::standard().stringForKey(KMNotificationView::kHiddenNoticeKey);
        EXPECT_EQ(stored.has_value(), c.stored);
        if (c.stored) {
            EXPECT_EQ(*stored, "本市暂停服务");
        }
    }
}

TEST_F(KMNotificationViewTest, TheBoxShowsTheOnLookWhileSelectedOrPressed) {
    auto card = show("x");
    const auto& box = *card->checkButton;
    EXPECT_EQ(box.imageForState(ui::ControlState::Normal)->name(), "IconGRoundOff");
    // The on image serves both Selected and Highlighted, so the box looks ticked while it is being
    // pressed.
    EXPECT_EQ(box.imageForState(ui::ControlState::Selected)->name(), "IconGRoundOn");
    EXPECT_EQ(box.imageForState(ui::ControlState::Highlighted)->name(), "IconGRoundOn");
    EXPECT_EQ(box.titleForState(ui::ControlState::Normal), "   以后不再提示");
}

}  // namespace
