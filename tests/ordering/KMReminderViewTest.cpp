/*
 * Tests the layout of the order reminder card and the tick it stores. Cards are built at given
 * sizes and their subview frames compared with the expected arithmetic. Or they are shown in an
 * alert and tapped through the tick box and the confirm button. The confirmed tick is kept in user
 * defaults and read back by the next card.
 */
#include <gtest/gtest.h>

#include "KMUIKit/KMAlertView.h"
#include "ordering/KMReminderView.h"
#include "platform/base/UserDefaults.h"
#include "platform/harness/Tester.h"
#include "platform/ui/Make.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using harness::text;

class KMReminderViewTest : public ::testing::Test {
protected:
    // Each test starts with a visible key window holding an empty root controller.
    KMReminderViewTest() {
        window->setRootViewController(ui::make<ui::ViewController>());
        window->makeKeyAndVisible();
    }

    // The card in its alert, as a screen would show it.
    std::shared_ptr<KMReminderView> showCard() {
        // Kept in the fixture so a test can check that confirming took the alert off the screen.
        host = KMAlertView::create();
        auto card = KMReminderView::create({0, 0, 290, 568});
        host->setContentView(card);
        host->show();
        env.advance(1);
        return card;
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    harness::Tester tester;
    std::shared_ptr<KMAlertView> host;
};

TEST_F(KMReminderViewTest, TheCardFitsItsTextOnATallScreenAndTheScreenOnAShortOne) {
    // Three lines of 18 points each at width 300: every reminder fits on one line.
    constexpr double kText = 54;
    struct Case { const char* name; double height; double card; };
    // The card takes the smaller of text plus 320 and screen height less 60. Tall: 54 + 320 = 374
    // is under 508, so y = (568 - 374) / 2 = 97. Short: capped at 340, so y = 30.
    const Case cases[] = {{"tall", 568, kText + 320}, {"short", 400, 400 - 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = KMReminderView::create({0, 0, 320, c.height});
        const double e = c.card;
        EXPECT_EQ(card->backgroundView->frame(), (ui::Rect{0, (c.height - e) / 2, 320, e}));
        EXPECT_EQ(card->titleLabel->frame(), (ui::Rect{0, 15, 320, 30}));
        EXPECT_EQ(card->colorView->frame(), (ui::Rect{0, 55, 320, 1}));
        EXPECT_EQ(card->messageLabel->frame(), (ui::Rect{15, 65, 290, kText}));
        EXPECT_EQ(card->carImage->frame(), (ui::Rect{15, kText + 75, 290, 142}));
        // Both buttons hang from the card's bottom: the tick box 95 above it and the 45-high
        // confirm button 60 above, leaving 15 below.
        EXPECT_EQ(card->checkButton->frame(), (ui::Rect{15, e - 95, 290, 30}));
        EXPECT_EQ(card->confirmButton->frame(), (ui::Rect{15, e - 60, 290, 45}));
    }
    auto shortCard = KMReminderView::create({0, 0, 320, 400});
    // On the short card the picture ends at 54 + 75 + 142 = 271, past the tick box at 340 - 95 =
    // 245.
    EXPECT_GT(shortCard->carImage->frame().maxY(), shortCard->checkButton->frame().y())
        << "on a short screen the picture runs under the tick box";
}

TEST_F(KMReminderViewTest, AWrappedReminderMakesTheCardTaller) {
    // At 200 points wide (180 for the text) each reminder takes two lines; the height counts
    // in whole points.
    auto card = KMReminderView::create({0, 0, 200, 568.7});
    EXPECT_EQ(card->messageLabel->frame().height(), 6 * 18);
    // Six lines of 18 give 108, so the card is 108 + 320 = 428 high, at y = (568 - 428) / 2 = 70.
    EXPECT_EQ(card->backgroundView->frame(), (ui::Rect{0, (568 - 428) / 2.0, 200, 428}));
}

TEST_F(KMReminderViewTest, ConfirmingStoresTheTickAndTheNextCardStartsWithIt) {
    auto card = showCard();
    EXPECT_FALSE(card->checkButton->isSelected());
    // The tick box is found by its exact text, leading spaces included.
    ASSERT_TRUE(tester.tap(text("   以后不再提示"))) << tester.lastError();
    EXPECT_TRUE(card->checkButton->isSelected());
    ASSERT_TRUE(tester.tap(text("我知道了"))) << tester.lastError();
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey(KMReminderView::kShowOrderReminderKey));
    env.advance(1);
    EXPECT_FALSE(host->superview()) << "confirming closes the alert";

    auto next = showCard();
    // The tick stored by the first card preselects the next one.
    EXPECT_TRUE(next->checkButton->isSelected());
    ASSERT_TRUE(tester.tap(text("   以后不再提示")));
    ASSERT_TRUE(tester.tap(text("我知道了")));
    EXPECT_FALSE(base::UserDefaults::standard().boolForKey(KMReminderView::kShowOrderReminderKey))
        << "an untick is stored too";
}

}  // namespace
