/*
 * Checks the leave-conversation alert. Its rounded 240 × 200 card holds a text area above three
 * stacked buttons. Tapping any button reports the alert's tag together with that button's index to
 * the delegate, and takes the alert out of its host view.
 */
#include "chat/KMLeaveAlertView.h"

#include <gtest/gtest.h>

#include "KMUIKit/UIColorKMKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Make.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Records each press as a pair of the alert's tag and the button index, so a test can compare the
// whole sequence at once.
class Listener : public KMAlertViewDelegate {
public:
    void alertView(KMAlertView& alert, long index) override { pressed.push_back({alert.tag, index}); }
    std::vector<std::pair<int, long>> pressed;
};

TEST(KMLeaveAlertViewTest, TheCardHoldsTheTextAndThreeButtonsBetweenThinLines) {
    testsupport::TaskEnvironment env;
    auto alert = KMLeaveAlertView::create({});
    const auto card = alert->contentView();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->bounds().size, (ui::Size{240, 200}));
    EXPECT_EQ(card->layer.cornerRadius, 8);
    EXPECT_TRUE(card->clipsToBounds());
    EXPECT_EQ(card->backgroundColor(), KMKit::tableSeparateColor());
    const auto parts = card->subviews();
    // One container for the text, followed by the three buttons in top-to-bottom order.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0]->frame(), (ui::Rect{0, 0, 240, 80}));
    auto text = std::dynamic_pointer_cast<ui::Label>(parts[0]->subviews().at(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->frame(), (ui::Rect{10, 10, 220, 60}));
    EXPECT_EQ(text->text(), "选择保留5分钟，客服会在线等您若咨询完成请结束会话");
    EXPECT_EQ(text->numberOfLines, 2);
    const char* titles[] = {"保留5分钟", "结束会话", "取消"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto button = std::dynamic_pointer_cast<ui::Button>(parts[i + 1]);
        ASSERT_TRUE(button);
        // Buttons are 39.5 high and start 40 apart from 80.5, so the card's separator colour shows
        // through a half-point gap above each; the last spans 160.5 to 200.
        EXPECT_EQ(button->frame(), (ui::Rect{0, 80.5 + 40.0 * static_cast<double>(i), 240, 39.5}));
        EXPECT_EQ(button->currentTitle(), titles[i]);
    }
}

TEST(KMLeaveAlertViewTest, EachButtonReportsItsIndexAndCloses) {
    // A fresh environment, listener and alert for each index, so every list must hold exactly one
    // press.
    for (long index = 0; index < 3; ++index) {
        testsupport::TaskEnvironment env;
        auto listener = std::make_shared<Listener>();
        auto alert = KMLeaveAlertView::create(listener);
        alert->tag = 7;
        auto host = ui::make<ui::View>();
        alert->showInView(host);
        auto button = std::dynamic_pointer_cast<ui::Button>(alert->contentView()->subviews().at(static_cast<std::size_t>(index) + 1));
        ASSERT_TRUE(button && button->tap());
        // The checks follow one second of advanced time, so the report and the removal may happen
        // after the tap rather than during it.
        env.advance(1);
        EXPECT_EQ(listener->pressed, (std::vector<std::pair<int, long>>{{7, index}}));
        EXPECT_FALSE(alert->superview());
    }
}

}  // namespace
