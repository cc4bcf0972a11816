/*
 * Tests the cell of the coupon and discount list. setCellWithCoupon fills the title, amount,
 * expiry, city and special mark from the coupon when one is given, and otherwise from the
 * discount. One cell is refilled step by step, so each step also checks that nothing from the
 * previous item remains. A second test checks the frames that layoutSubviews gives a 320 by 130
 * row.
 */
#include <gtest/gtest.h>

#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"
#include "payment/KMCouponDiscountCell.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// The type_id chooses the amount text: 1 gives "￥" and the value with one decimal, 2 gives the
// value as a rate with "折", and other kinds give no amount.
std::shared_ptr<KMDiscountModel> discountModel(std::int32_t typeId, float value) {
    auto made = std::make_shared<KMDiscountModel>();
    made->type_id = typeId;
    made->value = value;
    made->value_added_type_name = "打蜡";
    made->type = "折扣券";
    made->exp_days = 30;
    made->cityname = "北京";
    return made;
}

std::shared_ptr<KMCouponModel> coupon(bool special) {
    auto made = std::make_shared<KMCouponModel>();
    made->typeName = "精洗券";
    made->special = special;
    made->exp_days = 7;
    made->cityname = "上海";
    return made;
}

class KMCouponDiscountCellTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    std::shared_ptr<KMCouponDiscountCell> cell = KMCouponDiscountCell::create();
};

TEST_F(KMCouponDiscountCellTest, OneReusedRowShowsEachItemsOwnTextsAndKeepsItsMark) {
    struct Step {
        const char* name;
        std::shared_ptr<KMCouponModel> coupon;
        std::shared_ptr<KMDiscountModel> discount;
        const char* title;
        const char* amount;
        const char* expiry;
        const char* city;
        bool special;
    };
    // In the special-coupon step a discount is passed as well, but the coupon's title, expiry and
    // city win and the amount is empty.
    const Step steps[] = {
        {"amount discount", nullptr, discountModel(1, 5), "打蜡折扣券", "￥5.0", "有效期：30天", "限北京使用", false},
        {"rate discount", nullptr, discountModel(2, 8.5f), "打蜡折扣券", "8.5折", "有效期：30天", "限北京使用", false},
        {"special coupon", coupon(true), discountModel(2, 8), "精洗券", "", "有效期：7天", "限上海使用", true},
        {"unknown discount kind after a coupon", nullptr, discountModel(3, 4), "打蜡折扣券", "", "有效期：30天", "限北京使用",
         false},
        {"plain coupon", coupon(false), nullptr, "精洗券", "", "有效期：7天", "限上海使用", false},
    };
    // The mark is set once before filling starts; every step expects it to survive
    // setCellWithCoupon.
    cell->selectImageView->highlighted = true;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        cell->setCellWithCoupon(step.coupon, step.discount);
        EXPECT_EQ(cell->titleLabel->text(), step.title);
        EXPECT_EQ(cell->priceLabel->text(), step.amount);
        EXPECT_EQ(cell->expiryLabel->text(), step.expiry);
        EXPECT_EQ(cell->cityLabel->text(), step.city);
        // The special image shows only for a coupon whose special flag is set.
        EXPECT_EQ(!cell->specialImageView->hidden, step.special);
        EXPECT_TRUE(cell->selectImageView->highlighted) << "filling never changes the mark";
    }
}

TEST_F(KMCouponDiscountCellTest, TheCardFillsTheRowAndTheMarkSitsAtItsRight) {
    cell->setFrame({0, 0, 320, 130});
    cell->layoutSubviews();
    // The card is inset 10 by 5 from the 320 by 130 row, giving 300 by 115.
    EXPECT_EQ(cell->baseView->frame(), ui::Rect(10, 5, 300, 115));
    EXPECT_EQ(cell->selectImageView->frame(), ui::Rect(266, 37, 24, 24));
    EXPECT_EQ(cell->expiryLabel->frame(), ui::Rect(40, 80, 100, 35));
    EXPECT_EQ(cell->cityLabel->frame(), ui::Rect(190, 80, 100, 35));
}

}  // namespace
