/*
 * Exercises the cancel-order pop-up through what appears on screen: the centred card, reason rows
 * built from the shared app config, choosing a reason or typing one under "其他", confirming or
 * cancelling, keyboard avoidance, and release once closed. The fixture writes both reason lists
 * into the shared KMAppInitModel before any pop-up is built. It opens pop-ups with callbacks that
 * record into its own fields, so each test reads confirm arguments from confirmed and cancel calls
 * from cancelled. Loops that need other lists overwrite them before building each pop-up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMKit/KMAppInitModel.h"
#include "orders/KMCancelOrderView.h"
#include "platform/ui/Keyboard.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using harness::text;

class KMCancelOrderViewTest : public accounttest::AccountScreenTest {
protected:
    // config is already set when this body runs, because member initialisers run first. The lists
    // therefore reach the shared model before any pop-up reads them; with type 10 they give the
    // rows "时间有变", "不想洗了" and "其他".
    KMCancelOrderViewTest() {
        config->cancel_order_reason_list = "时间有变,不想洗了";
        config->cancel_reserve_order_reason_list = "预约时间不合适";
    }

    // Shows the pop-up for the order type; the callbacks record what they were given.
    std::shared_ptr<KMCancelOrderView> open(std::int32_t orderType = 10) {
        auto popup = KMCancelOrderView::initWithOrderType(orderType);
        // The confirm callback copies orderCancelReason when it is called, so later changes to the
        // pop-up do not alter what a test sees. Both lambdas capture only the fixture, never the
        // pop-up, which the release test depends on.
        popup->setConfirmAction([this](KMCancelOrderView& shown) { confirmed.push_back(shown.orderCancelReason); },
                                [this](KMCancelOrderView&) { ++cancelled; });
        // One step of the test clock passes before returning, so whatever showing the pop-up
        // schedules for that step has run before a test taps.
        env.advance(1);
        return popup;
    }

    // Only buttons among the reason scroll view's subviews count as rows, kept in subview order,
    // which the tests take as display order.
    static std::vector<std::shared_ptr<ui::Button>> rows(const KMCancelOrderView& popup) {
        std::vector<std::shared_ptr<ui::Button>> found;
        for (const auto& view : popup.reasonScrollView()->subviews()) {
            if (auto row = std::dynamic_pointer_cast<ui::Button>(view)) found.push_back(row);
        }
        return found;
    }
    // Row titles in row order, so a whole list can be compared at once.
    static std::vector<std::string> titles(const KMCancelOrderView& popup) {
        std::vector<std::string> shown;
        for (const auto& row : rows(popup)) shown.push_back(row->currentTitle());
        return shown;
    }

    // This is the shared model, so list values stay in place until something overwrites them; the
    // constructor and the loops below set the lists they depend on.
    std::shared_ptr<KMAppInitModel> config = KMAppInitModel::sharedModel();
    std::vector<std::optional<std::string>> confirmed;
    int cancelled = 0;
};

TEST_F(KMCancelOrderViewTest, TheCardIsCentredWithItsButtonsEvenlySpaced) {
    auto popup = open();
    const auto card = popup->card();
    EXPECT_EQ(card->superview(), popup);
    // On a 320 × 568 screen (the size the keyboard test's numbers imply), the 300 × 295 card is
    // centred: x = (320 − 300) / 2 = 10 and y = (568 − 295) / 2 = 136.5.
    EXPECT_EQ(card->frame(), (ui::Rect{10, 136.5, 300, 295}));
    EXPECT_TRUE(tester.has(text("取消订单")));
    EXPECT_TRUE(tester.has(text("抱歉未能很好的服务您的订单，请选择您取消的原因：")));
    const auto cancel = tester.find(text("取消"));
    const auto confirm = tester.find(text("确定"));
    ASSERT_TRUE(cancel && confirm) << tester.tree();
    // Two 100-wide buttons in the 300-wide card leave 100 over, split into three gaps of 100/3.
    // Confirm therefore starts at 2 × 100/3 + 100 ≈ 166.7, compared with EXPECT_DOUBLE_EQ, while
    // cancel is expected at 33.
    EXPECT_EQ(cancel->frame(), (ui::Rect{33, 250, 100, 35}));
    EXPECT_DOUBLE_EQ(confirm->frame().x(), 100.0 / 1.5 + 100);
    EXPECT_EQ(confirm->frame().y(), 250);
}

TEST_F(KMCancelOrderViewTest, ReasonRowsComeFromTheListOfTheOrderType) {
    struct Case {
        const char* name;
        std::int32_t orderType;
        std::optional<std::string> orderList;
        std::optional<std::string> reserveList;
        std::vector<std::string> rows;
    };
    // Type 20 reads the reserve list and other types read the order list. The list is split at
    // commas and "其他" is appended in every case, so a missing list gives "其他" alone while an empty
    // string still yields one empty row.
    const Case cases[] = {
        {"two reasons", 10, "时间有变,不想洗了", "预约时间不合适", {"时间有变", "不想洗了", "其他"}},
        {"a reservation", 20, "时间有变,不想洗了", "预约时间不合适", {"预约时间不合适", "其他"}},
        {"another type", 30, "时间有变", std::nullopt, {"时间有变", "其他"}},
        {"a missing list", 10, std::nullopt, "预约时间不合适", {"其他"}},
        {"an empty list", 20, "时间有变", "", {"", "其他"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config->cancel_order_reason_list = c.orderList;
        config->cancel_reserve_order_reason_list = c.reserveList;
        auto popup = KMCancelOrderView::initWithOrderType(c.orderType);
        EXPECT_EQ(titles(*popup), c.rows);
        // reasonCount leaves out the trailing "其他" row: three rows give 2.
        EXPECT_EQ(popup->reasonCount, static_cast<std::int32_t>(c.rows.size() - 1));
        const auto found = rows(*popup);
        for (std::size_t i = 0; i < found.size(); ++i) {
            // Rows step down 38 apart from y 0, each 28 high, and each tag is the row index. For
            // three rows the y values are 0, 38 and 76, and the content height is 114.
            EXPECT_EQ(found[i]->frame(), (ui::Rect{15, 38.0 * static_cast<double>(i), 270, 28}));
            EXPECT_EQ(found[i]->tag, static_cast<int>(i));
        }
        EXPECT_EQ(popup->reasonScrollView()->contentSize().height, 38.0 * static_cast<double>(c.rows.size()));
        const auto field = popup->otherReasonTextField.lock();
        ASSERT_TRUE(field);
        // The free-text field sits right of the "其他" label at that row's y, 38 × reasonCount (76
        // with two reasons), and stays hidden until "其他" is chosen.
        EXPECT_EQ(field->frame(), (ui::Rect{80, 38.0 * static_cast<double>(popup->reasonCount), 210, 28}));
        EXPECT_TRUE(field->hidden);
        EXPECT_FALSE(popup->orderCancelReason);
    }
}

TEST_F(KMCancelOrderViewTest, AChosenReasonIsGivenToTheConfirmCallbackAfterThePopUpCloses) {
    auto popup = open();
    // Choosing a second row deselects the first, so only one reason is kept; the row images switch
    // between IconGRoundOn and IconGRoundOff.
    ASSERT_TRUE(tester.tap(text("时间有变")));
    ASSERT_TRUE(tester.tap(text("不想洗了")));
    const auto found = rows(*popup);
    EXPECT_FALSE(found[0]->isSelected());
    EXPECT_TRUE(found[1]->isSelected());
    EXPECT_EQ(found[1]->currentImage()->name(), "IconGRoundOn");
    EXPECT_EQ(found[0]->currentImage()->name(), "IconGRoundOff");
    EXPECT_EQ(popup->orderCancelReason, "不想洗了");

    // Confirm hides the card and calls back at once; the pop-up leaves its superview one step
    // later, and the cancel callback is not run.
    ASSERT_TRUE(tester.tap(text("确定")));
    EXPECT_EQ(confirmed, (std::vector<std::optional<std::string>>{"不想洗了"}));
    EXPECT_TRUE(popup->card()->hidden);
    EXPECT_TRUE(toasts().empty());
    env.advance(1);
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(KMCancelOrderViewTest, OtherKeepsItsTextWhileAnotherRowIsChosen) {
    auto popup = open();
    // Choosing "其他" sets the reason to an empty string, shows the field and gives it the keyboard.
    ASSERT_TRUE(tester.tap(text("其他")));
    EXPECT_EQ(popup->orderCancelReason, "");
    const auto field = popup->otherReasonTextField.lock();
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->hidden);
    EXPECT_TRUE(field->isFirstResponder());
    ASSERT_TRUE(tester.type("车停在地库", harness::ofType<ui::TextField>("reason text"))) << tester.lastError();

    // Leaving "其他" hides the field and drops focus but keeps its text, which reappears when "其他"
    // is chosen again. Only at confirm does the typed text replace the empty reason.
    ASSERT_TRUE(tester.tap(text("时间有变")));
    EXPECT_TRUE(field->hidden);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(popup->orderCancelReason, "时间有变");

    ASSERT_TRUE(tester.tap(text("其他")));
    EXPECT_FALSE(field->hidden);
    EXPECT_EQ(field->text(), "车停在地库");
    EXPECT_EQ(popup->orderCancelReason, "") << "the typed text counts only once confirmed";
    ASSERT_TRUE(tester.tap(text("确定")));
    EXPECT_EQ(confirmed, (std::vector<std::optional<std::string>>{"车停在地库"}));
    EXPECT_TRUE(toasts().empty());
}

TEST_F(KMCancelOrderViewTest, ConfirmingWithoutAReasonClosesThePopUpWithANotice) {
    struct Case {
        const char* name;
        std::optional<std::string> list;
        std::optional<std::size_t> row;   // none: no row chosen
    };
    // These are the ways of confirming without a usable reason: no row at all, the single empty
    // row of an empty list, and "其他" (row 1 when the list holds one reason) with nothing typed.
    const Case cases[] = {
        {"no row chosen", "时间有变", std::nullopt},
        {"the empty reason of an empty list", "", 0},
        {"other without a text", "时间有变", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config->cancel_order_reason_list = c.list;
        auto popup = open();
        if (c.row) {
            ASSERT_TRUE(tester.tap(rows(*popup).at(*c.row)));
        }
        ASSERT_TRUE(tester.tap(text("确定")));
        EXPECT_TRUE(popup->card()->hidden);
        // The card hides and one toast asks for a reason; the confirm callback is skipped, and the
        // pop-up is gone within five steps.
        EXPECT_EQ(toasts(), std::vector<std::string>{"请选择取消订单理由"});
        EXPECT_TRUE(confirmed.empty()) << "nothing to cancel with";
        env.advance(5);
        EXPECT_EQ(popup->superview(), nullptr);
    }
}

TEST_F(KMCancelOrderViewTest, CancellingClosesThePopUpAndRunsTheCancelCallback) {
    auto popup = open();
    ASSERT_TRUE(tester.tap(text("时间有变")));
    // Cancel ignores the chosen row: the cancel callback runs once and no reason goes anywhere.
    ASSERT_TRUE(tester.tap(text("取消")));
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(confirmed.empty());
    EXPECT_TRUE(toasts().empty());
    env.advance(1);
    EXPECT_EQ(popup->superview(), nullptr);
}

TEST_F(KMCancelOrderViewTest, TheCardRidesOnTheKeyboardAndReturnsToTheMiddle) {
    auto popup = open();
    const auto card = popup->card();
    ASSERT_TRUE(tester.tap(text("其他")));
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // With "其他" focused, the card's bottom meets the keyboard's top on the 568-high screen: y =
    // 568 − kHeight − 295.
    EXPECT_EQ(card->frame(), (ui::Rect{10, 568 - ui::Keyboard::kHeight - 295, 300, 295})) << "just above the keyboard";

    // A tap beside the card closes the keyboard.
    ASSERT_TRUE(tester.tap(app->navigation->navigationBar())) << tester.lastError();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    // Closing the keyboard puts the card back at the screen centre (160, 284).
    EXPECT_EQ(card->center(), (ui::Point{160, 284}));
    env.advance(1);

    // A keyboard that would not cover the card leaves it where it is.
    card->setFrame({10, 20, 300, 295});
    ASSERT_TRUE(tester.tap(text("其他")));
    EXPECT_EQ(card->frame().y(), 20);
}

TEST_F(KMCancelOrderViewTest, AClosedPopUpIsReleased) {
    struct Case {
        const char* name;
        const char* reason;   // the row chosen first, if any
        const char* typed;    // typed into the field of "其他"
        const char* button;
    };
    const Case cases[] = {
        {"cancelled", "时间有变", nullptr, "取消"},
        {"confirmed", "时间有变", nullptr, "确定"},
        {"confirmed without a reason", nullptr, nullptr, "确定"},
        {"confirmed while typing its own reason", "其他", "车停在地库", "确定"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::weak_ptr<KMCancelOrderView> gone;
        {
            auto popup = open();
            // Only a weak reference leaves the block, so expiry afterwards shows that nothing
            // else, callbacks included, keeps the closed pop-up alive.
            gone = popup;
            if (c.reason) {
                ASSERT_TRUE(tester.tap(text(c.reason))) << tester.tree();
            }
            if (c.typed) {
                ASSERT_TRUE(tester.type(c.typed, harness::ofType<ui::TextField>("reason text"))) << tester.lastError();
            }
            ASSERT_TRUE(tester.tap(text(c.button))) << tester.tree();
            env.advance(1);
            EXPECT_EQ(popup->superview(), nullptr);
        }
        EXPECT_TRUE(gone.expired()) << "nothing keeps a closed pop-up";
    }
}

}  // namespace
