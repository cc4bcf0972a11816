/*
 * Checks the car notice card: how the configured instruction is split into a title and a scrolling
 * message, how the card's frames follow the measured message height within the screen, and how
 * confirming saves the tick and dismisses the alert. Each case writes the shared model or user
 * defaults before creating the card, because the card reads them when it is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "KMKit/KMAppInitModel.h"
#include "KMUIKit/KMAlertView.h"
#include "account/KMAvaliableCarView.h"
#include "platform/base/UserDefaults.h"
#include "platform/base/Text.h"
#include "platform/ui/TextMeasurer.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using harness::text;

// The user-defaults key that sets the card's starting tick and is written on confirm.
constexpr const char* kKey = KMAvaliableCarView::kShowCarAvaliableKey;

class KMAvaliableCarViewTest : public accounttest::AccountScreenTest {
protected:
    // Shows the notice as the car form does, over a 320 × 568 screen.
    std::shared_ptr<KMAvaliableCarView> showNotice(double height = 568) {
        // The host is kept in the fixture so a test can check that it has left its superview after
        // confirming.
        host = KMAlertView::create();
        auto card = KMAvaliableCarView::create({0, 0, 290, height});
        host->setContentView(card);
        host->show();
        // Advancing the clock once lets the show take effect before the caller taps or inspects
        // the card.
        env.advance(1);
        return card;
    }
    std::shared_ptr<KMAlertView> host;
};

TEST_F(KMAvaliableCarViewTest, TheConfiguredTextGivesTitleAndMessage) {
    struct Case {
        const char* name;
        std::optional<std::string> configured;
        std::string title;
        std::string message;
    };
    // The title is the first line with surrounding blanks and the carriage return trimmed, and the
    // message is the rest. With no line break, the whole text becomes the message under the
    // default title; when the text is missing or empty, both defaults apply.
    const Case cases[] = {
        {"none", std::nullopt, "服务车型说明", KMAvaliableCarView::defaultMessage()},
        {"empty", "", "服务车型说明", KMAvaliableCarView::defaultMessage()},
        {"first line with a carriage return", "服务车型说明:\r\n只洗小型车\n第二行", "服务车型说明:", "只洗小型车\n第二行"},
        {"begins with a line break", "\n只洗小型车", "", "只洗小型车"},
        {"blanks around the title", "  车型 \t\n正文", "车型", "正文"},
        {"no line break", "只洗小型车", "服务车型说明", "只洗小型车"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KMAppInitModel::sharedModel()->avaliable_car_instruction = c.configured;
        auto card = KMAvaliableCarView::create({0, 0, 290, 568});
        EXPECT_EQ(card->titleLabel->text(), c.title);
        EXPECT_EQ(card->messageLabel->text(), c.message);
    }
    EXPECT_EQ(base::text::utf16Length(KMAvaliableCarView::defaultMessage()), 196u);
    EXPECT_EQ(KMAvaliableCarView::defaultMessage().front(), '\n');
}

TEST_F(KMAvaliableCarViewTest, TheCardGrowsWithItsTextUpToTheScreen) {
    struct Case {
        const char* name;
        int lines;   // of wide characters, one line each at width 270
        double height;
    };
    const Case cases[] = {{"short text", 2, 568}, {"long text", 60, 568}, {"long text, short screen", 60, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        for (int i = 0; i < c.lines; ++i) message += "\n行";
        KMAppInitModel::sharedModel()->avaliable_car_instruction = "标题" + message;
        auto card = KMAvaliableCarView::create({0, 0, 290, c.height});
        // e is the message wrapped at 270, which is the 290 width less 10 on each side. substr(1)
        // drops the line break after the title line.
        const double e =
            ui::TextMeasurer::shared().wrappedSize(message.substr(1), ui::Font::system(15), 270, 1000).height;
        // The height is the text plus 200, capped at the screen less 60. On a 568 screen the cap
        // is 508, so 60 lines give a 338-high scroll area and the card sits 30 from the top.
        const double f = std::min(std::floor(c.height - 60), std::floor(e + 200));
        EXPECT_EQ(card->backgroundView->frame(), (ui::Rect{0, (c.height - f) / 2, 290, f}));
        EXPECT_EQ(card->messageScrollView->frame(), (ui::Rect{0, 71, 290, f - 170}));
        EXPECT_EQ(card->messageLabel->frame(), (ui::Rect{10, 0, 270, e}));
        EXPECT_EQ(card->messageScrollView->contentSize(), (ui::Size{290, e}));
        // Both buttons hang from the card's bottom edge: the tick row starts 95 above it and the
        // 45-high confirm button starts 60 above it.
        EXPECT_EQ(card->checkButton->frame(), (ui::Rect{15, f - 95, 260, 30}));
        EXPECT_EQ(card->confirmButton->frame(), (ui::Rect{15, f - 60, 260, 45}));
        if (c.lines > 20) {
            EXPECT_EQ(f, std::floor(c.height - 60));
            EXPECT_GT(e, f - 170) << "a long text scrolls";
        } else {
            EXPECT_EQ(f, std::floor(e + 200));
        }
    }
}

TEST_F(KMAvaliableCarViewTest, ConfirmingStoresTheTickAndCloses) {
    struct Case {
        const char* name;
        std::optional<bool> stored;
        int ticks;
        bool startsTicked;
        bool saved;
    };
    // Each tap toggles the tick, so two taps end unticked. Confirm writes the current tick in
    // every case, false included.
    const Case cases[] = {
        {"tick and confirm", std::nullopt, 1, false, true},
        {"confirm without the tick", std::nullopt, 0, false, false},
        {"tick twice", std::nullopt, 2, false, false},
        {"stored YES starts ticked", true, 0, true, true},
        {"untick a stored YES", true, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            base::UserDefaults::standard().setBool(kKey, *c.stored);
        } else {
            base::UserDefaults::standard().removeObject(kKey);
        }
        auto card = showNotice();
        EXPECT_EQ(card->checkButton->isSelected(), c.startsTicked);
        for (int i = 0; i < c.ticks; ++i) ASSERT_TRUE(tester.tap(text("   以后不再提示")));
        ASSERT_TRUE(tester.tap(text("确认协议")));
        env.advance(1);
        EXPECT_TRUE(base::UserDefaults::standard().hasKey(kKey));
        EXPECT_EQ(base::UserDefaults::standard().boolForKey(kKey), c.saved);
        EXPECT_FALSE(tester.has(text("确认协议"))) << "the notice is gone";
        // Confirming also takes the alert host out of its superview.
        EXPECT_FALSE(host->superview());
    }
}

}  // namespace
