/*
 * Tests the screen where the user picks a coupon, a discount or plain payment. When opened, it
 * requests coupon/list with the subtype as type and expire 0. It fills section 0 with coupons and
 * section 1 with discounts, then marks the preselected row. Tapping a row reports the choice to
 * the delegate and closes the screen. When there is nothing to offer, a purchase banner shows
 * instead. A failed load leaves only the plain-payment row usable.
 */
#include <gtest/gtest.h>

#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "payment/KMCouponDiscountCell.h"
#include "payment/KMPaySelectViewController.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using harness::text;

// An entry with invalid true is kept out of what the screen offers. In the preselection test, four
// entries, one of them invalid, leave three in couponArray.
boost::json::object couponJSON(const char* id, bool invalid = false) {
    return {{"id", id}, {"typename", std::string("券") + id}, {"invalid", invalid}, {"exp_days", 3}};
}

boost::json::object selectableDiscount(const char* id) {
    return {{"id", id}, {"type_id", 1}, {"value", 5}, {"value_added_type_name", "洗车"}, {"type", "抵用券"}};
}

// Records each report as "plain", "coupon <id>" or "discount <id>".
class PaySelectOpener : public KMPaySelectDelegate {
public:
    std::vector<std::string> reports;
    void onPaySelect(const std::optional<std::string>& couponId, const std::shared_ptr<KMDiscountModel>& discout,
                     const std::shared_ptr<KMCouponModel>& coupon) override {
        // In every case tested, the screen reports the chosen model and leaves the couponId
        // argument empty.
        EXPECT_FALSE(couponId);
        if (coupon) {
            reports.push_back("coupon " + coupon->couponId.value_or(""));
        } else if (discout) {
            reports.push_back("discount " + discout->discountId.value_or(""));
        } else {
            reports.push_back("plain");
        }
    }
};

class KMPaySelectViewControllerTest : public accounttest::AccountScreenTest {
protected:
    // Keeps the screen in the fixture so marks() can read it. subtypeId "11" is what appears as
    // the "type" parameter of the request.
    std::shared_ptr<KMPaySelectViewController> openChoice(std::optional<std::string> couponId,
                                                          std::optional<std::string> discountId) {
        screen = KMPaySelectViewController::create();
        screen->selectedCouponId = std::move(couponId);
        screen->selectedDiscountId = std::move(discountId);
        screen->subtypeId = "11";
        screen->delegate = opener;
        push(screen);
        return screen;
    }
    // The marked rows as "c<row>" (coupons) and "d<row>" (discounts), and "plain".
    std::vector<std::string> marks() const {
        std::vector<std::string> marked;
        if (screen->cashPayView->indicateView()->isSelected()) marked.push_back("plain");
        for (std::size_t section = 0; section < 2; ++section) {
            // cellForRowAtIndexPath is asked of the screen's data source rather than the table, so
            // rows scrolled out of view are checked too. A row counts as marked when its
            // selectImageView is highlighted.
            for (std::size_t row = 0; row < screen->couponTableView->numberOfRowsInSection(section); ++row) {
                // The row as the screen fills it, whether or not it is in view.
                const auto cell = std::dynamic_pointer_cast<KMCouponDiscountCell>(
                    screen->cellForRowAtIndexPath(*screen->couponTableView, {section, row}));
                if (!cell || !cell->selectImageView->highlighted) continue;
                std::string mark = section ? "d" : "c";   // appended: GCC 12 misreads a joined literal at -O3
                mark += std::to_string(row);
                marked.push_back(mark);
            }
        }
        return marked;
    }
    // Answers the pending coupon/list request with code 0 and the given arrays.
    void answerLists(boost::json::array coupons, boost::json::array discounts) {
        answer("coupon/list", {{"code", 0}, {"coupons", std::move(coupons)}, {"discounts", std::move(discounts)}});
    }

    std::shared_ptr<PaySelectOpener> opener = std::make_shared<PaySelectOpener>();
    std::shared_ptr<KMPaySelectViewController> screen;
};

TEST_F(KMPaySelectViewControllerTest, TheOrdersChoiceIsPreselected) {
    struct Case {
        const char* name;
        std::optional<std::string> couponId;
        std::optional<std::string> discountId;
        std::vector<std::string> marked;
        // index is the expected selectedIndex: 1000 for plain payment, the marked row for a coupon
        // or discount, and -1 when nothing is marked.
        std::int64_t index;
    };
    // Coupon id "0" marks plain payment. "-1" defers to discountId, so "d2", which sits in row 1,
    // marks "d1". "-2" and no id mark nothing. A coupon listed twice marks only its first row. An
    // invalid coupon never gets a row to mark.
    const Case cases[] = {
        {"plain payment", "0", std::nullopt, {"plain"}, 1000},
        {"a discount", "-1", "d2", {"d1"}, 1},
        {"undecided", "-2", std::nullopt, {}, -1},
        {"nothing", std::nullopt, std::nullopt, {}, -1},
        {"a coupon listed twice: the first", "c2", std::nullopt, {"c1"}, 1},
        {"an invalid coupon is not offered", "c9", std::nullopt, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openChoice(c.couponId, c.discountId);
        EXPECT_EQ(lastParams("coupon/list"), (accounttest::Pairs{{"type", "11"}, {"expire", "0"}}));
        answerLists({couponJSON("c1"), couponJSON("c2"), couponJSON("c9", true), couponJSON("c2")},
                    {selectableDiscount("d1"), selectableDiscount("d2")});
        EXPECT_EQ(screen->couponArray.size(), 3u);
        EXPECT_EQ(marks(), c.marked);
        EXPECT_EQ(screen->selectedIndex, c.index);
        // Each case pops back to root, so the next one opens a new screen and its request is the
        // last one sent.
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMPaySelectViewControllerTest, EachChoiceIsReportedAndClosesTheScreen) {
    struct Case {
        const char* name;
        std::optional<std::string> couponId;
        std::optional<std::string> discountId;
        int section;   // -1: the plain-payment row
        std::size_t row;
        const char* report;
    };
    // A preselection does not limit what can be picked. With coupon row 0 marked, tapping discount
    // row 0 reports only the discount, and tapping plain reports plain.
    const Case cases[] = {
        {"plain payment", "c1", std::nullopt, -1, 0, "plain"},
        {"the preselected discount again", "-1", "d1", 1, 0, "discount d1"},
        {"discount row 0 while coupon row 0 is marked", "c1", std::nullopt, 1, 0, "discount d1"},
        {"a coupon", "0", std::nullopt, 0, 1, "coupon c2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opener->reports.clear();
        openChoice(c.couponId, c.discountId);
        answerLists({couponJSON("c1"), couponJSON("c2")}, {selectableDiscount("d1")});
        if (c.section < 0) {
            tester.tap(text("暂不使用"));
        } else {
            tester.tap(screen->couponTableView->cellForRowAtIndexPath({static_cast<std::size_t>(c.section), c.row}));
        }
        env.advance(1);
        EXPECT_EQ(opener->reports, std::vector<std::string>{c.report});
        // Every choice closes the screen.
        EXPECT_NE(app->navigation->topViewController(), screen);
    }
}

// A single invalid coupon and no discounts count as nothing to offer, so the table is hidden and
// the purchase banner shows.
TEST_F(KMPaySelectViewControllerTest, WithoutCouponsOrDiscountsThePurchaseBannerShows) {
    openChoice("c1", std::nullopt);
    answerLists({couponJSON("c9", true)}, {});
    EXPECT_TRUE(screen->couponTableView->hidden);
    EXPECT_FALSE(screen->buyCouponView->hidden);
    tester.tap(text(" 去购买 "));
    env.advance(1);
    const auto web = std::dynamic_pointer_cast<KMBridgedWebViewController>(app->navigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(KMPaySelectViewController::couponPurchaseURL(), "https://api.kamuro.cn/slapi/pay/coupon_buy");

    // Back from the purchase page the lists are asked for again.
    app->navigation->popViewController(false);
    env.advance(1);
    EXPECT_EQ(sentCount("coupon/list"), 2u);
    answerLists({couponJSON("c1")}, {});
    EXPECT_FALSE(screen->couponTableView->hidden);
    EXPECT_TRUE(screen->buyCouponView->hidden);
    EXPECT_EQ(marks(), std::vector<std::string>{"c0"});
}

// Code 3 is a failure: the message is shown as a toast and both the table and the banner stay
// hidden. Plain payment is not marked even though "0" was preselected, but tapping it still
// reports plain.
TEST_F(KMPaySelectViewControllerTest, AFailedLoadShowsTheMessageAndKeepsPlainPaymentUsable) {
    openChoice("0", std::nullopt);
    answer("coupon/list", {{"code", 3}, {"message", "服务繁忙"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"服务繁忙"});
    EXPECT_TRUE(screen->couponTableView->hidden);
    EXPECT_TRUE(screen->buyCouponView->hidden);
    EXPECT_TRUE(marks().empty());
    tester.tap(text("暂不使用"));
    env.advance(1);
    EXPECT_EQ(opener->reports, std::vector<std::string>{"plain"});
}

}  // namespace
