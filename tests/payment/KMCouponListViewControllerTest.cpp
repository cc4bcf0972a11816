/*
 * Tests the coupon list screen. openList sets up a new list with the sub id, type id, selected id,
 * expire flag and a recording delegate, then pushes it, and the list asks "discount/list". The
 * answer decides the rows, the marks show the opener's choice, and a pick goes to the delegate and
 * closes the list. Cases pop back to the root between runs so each starts on a fresh list.
 */
#include <boost/json/value.hpp>
#include <gtest/gtest.h>

#include "KMKit/KMDiscountModel.h"
#include "payment/KMCouponDiscountCell.h"
#include "payment/KMCouponListViewController.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using harness::text;

// Only the id changes between discounts; type_id 2 is the rate kind.
boost::json::object discountJSON(const char* id) {
    return {{"id", id}, {"type_id", 2}, {"value", 8}, {"value_added_type_name", "打蜡"}, {"type", "折扣券"}};
}

// Records each pick as "<discount id or none> / <type or none>".
class Opener : public KMCouponListSelectDelegate {
public:
    std::vector<std::string> picks;
    void onCouponSelect(const std::shared_ptr<KMDiscountModel>& discount,
                        const std::optional<std::string>& discountType) override {
        // A discount without an id records an empty string before the slash.
        picks.push_back((discount ? discount->discountId.value_or("") : "none") + " / " + discountType.value_or("none"));
    }
};

class KMCouponListViewControllerTest : public accounttest::AccountScreenTest {
protected:
    // Each call replaces screen and hands the list the shared recording delegate.
    std::shared_ptr<KMCouponListViewController> openList(std::optional<std::string> typeId,
                                                         std::optional<std::string> selectedId, bool expire = false) {
        screen = KMCouponListViewController::create();
        screen->subId = "301";
        screen->typeId = std::move(typeId);
        screen->selectedId = std::move(selectedId);
        screen->expire = expire;
        screen->delegate = opener;
        push(screen);
        return screen;
    }
    // A row with no live cell counts as unmarked.
    std::vector<bool> rowMarks() const {
        std::vector<bool> marks;
        for (std::size_t row = 0; row < screen->coupons.size(); ++row) {
            const auto cell =
                std::dynamic_pointer_cast<KMCouponDiscountCell>(screen->couponTableView->cellForRowAtIndexPath({0, row}));
            marks.push_back(cell && cell->selectImageView->highlighted);
        }
        return marks;
    }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::shared_ptr<KMCouponListViewController> screen;
};

TEST_F(KMCouponListViewControllerTest, TheOpenersChoiceIsMarked) {
    struct Case {
        const char* name;
        std::optional<std::string> typeId;
        std::optional<std::string> selectedId;
        bool plainShown;
        bool plainMarked;
        std::vector<bool> rows;
        double tableTop;
    };
    // "-1" selects the plain payment row. A type id shows that row above the table and moves the
    // table down to y 50, while no type id hides it and leaves the table at 0. An id missing from
    // the answer marks nothing.
    const Case cases[] = {
        {"plain payment held", "12", "-1", true, true, {false, false}, 50},
        {"a listed discount", "12", "d2", true, false, {false, true}, 50},
        {"an unlisted discount", "12", "d9", true, false, {false, false}, 50},
        {"no type: no plain row", std::nullopt, std::nullopt, false, false, {false, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openList(c.typeId, c.selectedId);
        // The sub id is sent as "type", and a false expire flag is sent as "0".
        EXPECT_EQ(lastParams("discount/list"), (accounttest::Pairs{{"type", "301"}, {"expire", "0"}}));
        answer("discount/list", {{"code", 0}, {"discounts", {discountJSON("d1"), discountJSON("d2")}}});
        EXPECT_EQ(!screen->cashPayView->hidden, c.plainShown);
        EXPECT_EQ(screen->cashPayView->indicateView()->isSelected(), c.plainMarked);
        EXPECT_EQ(rowMarks(), c.rows);
        EXPECT_EQ(screen->couponTableView->frame().y(), c.tableTop);
        EXPECT_FALSE(busy());
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

// Tapping a row reports its discount with no type. The skip button reports no discount along with
// the type id, and either choice closes the list.
TEST_F(KMCouponListViewControllerTest, PicksAreReportedAndCloseTheList) {
    openList("12", "d1", true);
    EXPECT_EQ(lastParams("discount/list"), (accounttest::Pairs{{"type", "301"}, {"expire", "1"}}));
    answer("discount/list", {{"code", 0}, {"discounts", {discountJSON("d1"), discountJSON("d2")}}});
    tester.tap(screen->couponTableView->cellForRowAtIndexPath({0, 0}));
    env.advance(1);
    EXPECT_EQ(opener->picks, std::vector<std::string>{"d1 / none"});
    EXPECT_NE(app->navigation->topViewController(), screen);

    openList("12", "d1");
    answer("discount/list", {{"code", 0}, {"discounts", {discountJSON("d1")}}});
    tester.tap(text("暂不使用"));
    env.advance(1);
    EXPECT_EQ(opener->picks, (std::vector<std::string>{"d1 / none", "none / 12"}));
}

// An empty list and a server error each show their own empty-state text, with no toast and no busy
// indicator.
TEST_F(KMCouponListViewControllerTest, EmptyAndFailedListsShowTheirEmptyState) {
    struct Case {
        const char* name;
        boost::json::object answer;
        const char* shown;
    };
    const Case cases[] = {
        {"no discounts", {{"code", 0}, {"discounts", boost::json::array{}}}, "暂无可用优惠券~"},
        {"a server error", {{"code", 5}, {"message", "服务繁忙"}}, "网络状态不好，请重试～"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openList("12", std::nullopt);
        answer("discount/list", c.answer);
        EXPECT_TRUE(tester.has(text(c.shown)));
        EXPECT_TRUE(toasts().empty());
        EXPECT_FALSE(busy());
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

}  // namespace
