/*
 * Tests how the wash order page recomputes its lines and total from the estimate, the user's
 * payment choice and the chosen value-added levels. Each case opens the page through the fixture,
 * answers the preorder with an Estimate, and optionally makes a choice followed by
 * updateOrderInfo. It then reads the row texts, the total label and the parameters of the order
 * that gets sent. Later estimates are produced by calling viewWillAppear and answering the new
 * preorder, so these tests also cover which choices survive a fresh estimate.
 */
#include <gtest/gtest.h>

#include "KMKit/KMDiscountModel.h"
#include "KMUIKit/KMAdditionView.h"
#include "KMUIKit/KMSwitch.h"
#include "KMUIKit/UIColorKMKit.h"
#include "tests/ordering/WashOrderFixture.h"

namespace {

using washtest::amountDiscount;
using washtest::coupon;
using washtest::Estimate;
using washtest::level;
using washtest::rateDiscount;
using washtest::valueAdded;
using Page = KMWashOrderViewController;

class KMWashOrderRecomputeTest : public washtest::WashOrderTest {
protected:
    std::shared_ptr<KMAdditionView> typeRow(std::size_t index) const {
        // valueAddedArray keeps two entries before the value-added types and then one type row
        // plus one discount row per type, so type n sits at 2n+2 and its discount row at 2n+3.
        return std::dynamic_pointer_cast<KMAdditionView>(page->valueAddedArray.at(2 * index + 2));
    }
    std::shared_ptr<KMActionView> discountRow(std::size_t index) const {
        return std::dynamic_pointer_cast<KMActionView>(page->valueAddedArray.at(2 * index + 3));
    }
    bool switchOn(const std::shared_ptr<KMActionView>& row) const {
        // The row's indicator is expected to be a KMSwitch; a row with another indicator would
        // make this dereference a null pointer.
        return std::dynamic_pointer_cast<KMSwitch>(row->indicateView())->isOn();
    }
    // An estimate whose plain wash price (28) differs from its wash item's (30), so that the
    // wash row tells which of them it shows.
    static Estimate withWash(std::optional<boost::json::object> washLevel) {
        Estimate estimate;
        estimate.realWashPrice = 28;
        estimate.washLevel = std::move(washLevel);
        return estimate;
    }
    // Taps "提交订单" and tells whether exactly one order was sent.
    testing::AssertionResult submitted() {
        // Counting order/add sends around the tap catches both a button that sent nothing and a
        // double submission.
        const std::size_t before = sentCount("order/add");
        if (!tester.tap(harness::text("提交订单"))) return testing::AssertionFailure() << "no 提交订单 to tap";
        const std::size_t after = sentCount("order/add");
        if (after != before + 1) return testing::AssertionFailure() << after - before << " orders sent";
        return testing::AssertionSuccess();
    }
};

TEST_F(KMWashOrderRecomputeTest, TheWashPaymentDecidesTheWashShareAndTheTotal) {
    struct Case {
        const char* name;
        std::optional<boost::json::object> washLevel;
        std::function<void(Page&)> choose;   // a choice made after the first estimate
        bool payRowShown;
        const char* payTitle;
        const char* payContent;
        const char* washContent;
        double couponPrice;
        const char* total;   // wheel cleaning 10 included
    };
    // Totals add wheel cleaning 10 to the wash share: amount 50 on 30 is capped at 30, leaving 0
    // and a total of 10; rate 8 on 30 leaves 24, deducts 6 and totals 34; rate 8.125 on 100 leaves
    // 81.25 and deducts 18.75, while its title shows the rate to one decimal.
    const Case cases[] = {
        {"plain wash item", std::nullopt, {}, false, "", "", "￥25.00", 25, "共计：￥35.00"},
        {"wash coupon", level(1, 30, 0, {}, coupon("c9", "精洗")), {}, true, "精洗券", "-￥30.00", "￥30.00", 0,
         "共计：￥10.00"},
        {"amount 10 on 30", level(1, 30, 0, amountDiscount("77", 10)), {}, true, "10.0元洗车抵用券", "-￥10.00", "￥30.00",
         20, "共计：￥30.00"},
        {"amount 50 on 30", level(1, 30, 0, amountDiscount("77", 50)), {}, true, "50.0元洗车抵用券", "-￥30.00", "￥30.00",
         0, "共计：￥10.00"},
        {"rate 8 on 30", level(1, 30, 0, rateDiscount("78", 8)), {}, true, "洗车8.0折券", "-￥6.00", "￥30.00", 24,
         "共计：￥34.00"},
        // 29.90 × 8.5 / 10 = 25.415 left to pay, rounded once half away from zero; the
        // deduction is the rest, as on every page that applies a rate.
        {"rate 8.5 on 29.90", level(1, 29.9, 0, rateDiscount("78", 8.5)), {}, true, "洗车8.5折券", "-￥4.48", "￥29.90",
         25.42, "共计：￥35.42"},
        // A rate of three decimals is applied as written and rounded once: 81.25 left to pay.
        {"rate 8.125 on 100", level(1, 100, 0, rateDiscount("78", 8.125)), {}, true, "洗车8.1折券", "-￥18.75",
         "￥100.00", 81.25, "共计：￥91.25"},
        {"plain payment chosen", level(1, 30, 0, amountDiscount("77", 10)),
         [](Page& page) { page.onPaySelect(std::nullopt, nullptr, nullptr); }, true, "暂不使用", "", "￥30.00", 30,
         "共计：￥40.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Estimate estimate;
        estimate.washLevel = c.washLevel;
        openAndLoad(estimate);
        if (c.choose) {
            c.choose(*page);
            // The choice alone does not refresh the rows; the recompute is what rewrites the lines
            // and the total.
            page->updateOrderInfo();
        }
        const auto payRow = page->getActionViewByTag(Page::kWashPayTag);
        EXPECT_EQ(!payRow->hidden, c.payRowShown);
        if (c.payRowShown) {
            EXPECT_EQ(titleOf(Page::kWashPayTag), c.payTitle);
            EXPECT_EQ(contentOf(Page::kWashPayTag), c.payContent);
        }
        EXPECT_EQ(contentOf(Page::kWashTag), c.washContent);
        // couponPrice holds what is left to pay for the wash after the deduction, not the
        // deduction itself.
        EXPECT_DOUBLE_EQ(page->orderPlaceInfo.couponPrice, c.couponPrice);
        EXPECT_EQ(total(), c.total);
        // Running it again changes nothing.
        page->updateOrderInfo();
        EXPECT_EQ(total(), c.total);
        // Popping back lets the next case open a fresh page.
        app->navigation->popViewController(false);
        env.advance(1);
    }
}

TEST_F(KMWashOrderRecomputeTest, ThePlainWashShowsWheelPricesWithTheListPriceStruckAndTheTotalInRed) {
    openAndLoad(Estimate{});
    EXPECT_TRUE(page->getActionViewByTag(Page::kWashPayTag)->hidden);
    const auto wheel = page->getActionViewByTag(Page::kWheelTag);
    const auto& text = wheel->contentLabel()->attributedText();
    // The first price is the wheel price charged; the second, from index 7 on, is the list price
    // shown struck through in the separator colour.
    EXPECT_EQ(text.string(), "￥10.00 ￥15.00 ");
    EXPECT_FALSE(text.attributesAt(0).strikethrough.has_value());
    EXPECT_EQ(text.attributesAt(7).strikethrough, ui::UnderlineStyle::Single);
    EXPECT_EQ(text.attributesAt(7).color, KMKit::tableSeparateColor());
    EXPECT_TRUE(switchOn(wheel));
    const auto& totalText = page->payInfoLabel->attributedText();
    // "共计：" takes indices 0 to 2, so the colour starts with the amount at index 3.
    EXPECT_EQ(totalText.attributesAt(3).color, KMKit::colorWithHexString("#EF414DFF"));
    EXPECT_FALSE(totalText.attributesAt(2).color.has_value());
    EXPECT_EQ(page->payInfoSubLabel->text(), "月卡，实付低至28元");
    EXPECT_EQ(page->payInfoSubLabel->attributedText().attributesAt(1).underline, ui::UnderlineStyle::Single);

    // Wheel cleaning switched off leaves the wash alone.
    tester.tap(wheel->indicateView());
    EXPECT_EQ(contentOf(Page::kWheelTag), "未选");
    // 25 for the wash alone once the wheel's 10 is taken off.
    EXPECT_EQ(total(), "共计：￥25.00");
}

TEST_F(KMWashOrderRecomputeTest, ThePaymentRowMovesTheRowsBelowItDownOnce) {
    Estimate plain;
    openAndLoad(plain);
    const double wheelTop = page->getActionViewByTag(Page::kWheelTag)->frame().y();
    const double remarkTop = page->getActionViewByTag(Page::kRemarkTag)->frame().y();
    Estimate discounted;
    discounted.washLevel = level(1, 30, 0, amountDiscount("77", 10));
    page->viewWillAppear(false);   // the next appearance asks for a fresh estimate
    answerPreorder(discounted);
    // The payment row appearing between the estimate calls pushes the wheel and remark rows down
    // by its 40-point height.
    EXPECT_EQ(page->getActionViewByTag(Page::kWheelTag)->frame().y(), wheelTop + 40);
    EXPECT_EQ(page->getActionViewByTag(Page::kRemarkTag)->frame().y(), remarkTop + 40);
    page->updateOrderInfo();
    // A second recompute leaves the rows where they are, so the shift is applied once and not
    // added again.
    EXPECT_EQ(page->getActionViewByTag(Page::kWheelTag)->frame().y(), wheelTop + 40);
}

TEST_F(KMWashOrderRecomputeTest, AnOfferWithdrawnOrMadeByTheNextEstimateKeepsTheLinesTheTotalAndTheOrderInAgreement) {
    struct Case {
        const char* name;
        std::optional<boost::json::object> firstWash;
        std::function<void(Page&)> choose;   // a choice made after the first estimate
        std::vector<std::optional<boost::json::object>> nextWashes;
        const char* payTitle;
        const char* payContent;
        const char* washContent;   // the plain price 28 without offer, the item's 30 with one
        const char* total;         // wheel cleaning 10 included
        std::optional<std::string> discounts;
        std::optional<std::string> couponid;
    };
    const auto choosePlain = [](Page& page) { page.onPaySelect(std::nullopt, nullptr, nullptr); };
    // Without an offer the wash row shows the plain price 28 and the payment row asks the user to
    // choose; a made amount offer gives 30 − 10 + wheel 10 = 30, and a made coupon covers the
    // whole wash, leaving the wheel's 10.
    const Case cases[] = {
        {"amount 10 off 30 withdrawn", level(1, 30, 0, amountDiscount("77", 10)), {}, {level(1, 30)}, "请选择", "",
         "￥28.00", "共计：￥38.00", std::nullopt, std::nullopt},
        {"a coupon withdrawn", level(1, 30, 0, {}, coupon("c9", "精洗")), {}, {level(1, 30)}, "请选择", "", "￥28.00",
         "共计：￥38.00", std::nullopt, std::nullopt},
        {"amount 10 off 30 made", level(1, 30), {}, {level(1, 30, 0, amountDiscount("77", 10))}, "10.0元洗车抵用券",
         "-￥10.00", "￥30.00", "共计：￥30.00", "-1.77", std::nullopt},
        {"a coupon made", level(1, 30), {}, {level(1, 30, 0, {}, coupon("c9", "精洗"))}, "精洗券", "-￥30.00",
         "￥30.00", "共计：￥10.00", std::nullopt, "c9"},
        // The user's "no discount" outlives an estimate without offer and is not replaced by
        // the offer of the one after it.
        {"plain payment kept", level(1, 30, 0, amountDiscount("77", 10)), choosePlain,
         {level(1, 30), level(1, 30, 0, amountDiscount("77", 10))}, "暂不使用", "", "￥30.00", "共计：￥40.00",
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // withWash sets the plain price 28, so the wash row shows whether the plain price or the
        // item's 30 is in use.
        openAndLoad(withWash(c.firstWash));
        if (c.choose) c.choose(*page);
        for (const auto& wash : c.nextWashes) {
            // Each later estimate is asked for as the page would when it comes back into view.
            page->viewWillAppear(false);   // the next appearance asks for a fresh estimate
            answerPreorder(withWash(wash));
        }
        EXPECT_FALSE(page->getActionViewByTag(Page::kWashPayTag)->hidden);
        EXPECT_EQ(titleOf(Page::kWashPayTag), c.payTitle);
        EXPECT_EQ(contentOf(Page::kWashPayTag), c.payContent);
        EXPECT_EQ(contentOf(Page::kWashTag), c.washContent);
        EXPECT_EQ(total(), c.total);
        ASSERT_TRUE(submitted());
        EXPECT_EQ(sent("order/add", "discounts"), c.discounts);
        EXPECT_EQ(sent("order/add", "couponid"), c.couponid);
        // The coupon flag is "1" only when a coupon id is sent.
        EXPECT_EQ(sent("order/add", "washcar_use_coupon"), c.couponid ? "1" : "0");
        // Each case starts again from the root page.
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMWashOrderRecomputeTest, AWashDiscountFromAnAcceptedOfferCountsUntilAnEstimateArrivesWithoutIt) {
    struct Case {
        const char* name;
        std::optional<boost::json::object> washLevel;   // offering no coupon or discount
        boost::json::object discount;
        const char* payTitle;
        const char* payContent;   // taken from the plain price 28 the wash row shows
        const char* total;        // wheel cleaning 10 included
        const char* totalWithoutWheel;
    };
    // For the rate case, 8 on the plain 28 leaves 22.40 and deducts 5.60; with wheel 10 the total
    // is 32.40, and 22.40 without it.
    const Case cases[] = {
        {"amount 10, a wash level without offer", level(1, 30), amountDiscount("88", 10), "10.0元洗车抵用券",
         "-￥10.00", "共计：￥28.00", "共计：￥18.00"},
        {"rate 8, no wash level", std::nullopt, rateDiscount("89", 8), "洗车8.0折券", "-￥5.60", "共计：￥32.40",
         "共计：￥22.40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Estimate estimate = withWash(c.washLevel);
        openAndLoad(estimate);
        // A type_id of "-1" with use 1 makes the offer's discount apply to the wash itself.
        acceptOffer({{{"type_id", "-1"}, {"sub_id", 0}, {"use", 1}, {"discount", c.discount}}});
        const auto payRow = page->getActionViewByTag(Page::kWashPayTag);
        EXPECT_FALSE(payRow->hidden);
        EXPECT_EQ(titleOf(Page::kWashPayTag), c.payTitle);
        EXPECT_EQ(contentOf(Page::kWashPayTag), c.payContent);
        EXPECT_EQ(contentOf(Page::kWashTag), "￥28.00");
        EXPECT_EQ(total(), c.total);

        // Later recomputes keep it: wheel cleaning off takes only the wheel's 10 away.
        ASSERT_TRUE(tester.tap(page->getActionViewByTag(Page::kWheelTag)->indicateView()));
        EXPECT_EQ(contentOf(Page::kWashPayTag), c.payContent);
        EXPECT_EQ(total(), c.totalWithoutWheel);
        ASSERT_TRUE(submitted());
        // Discounts are sent as type id and discount id joined by a dot, here "-1." followed by
        // the offer's id.
        EXPECT_EQ(sent("order/add", "discounts"), "-1." + std::string(c.discount.at("id").as_string()));
        // A failed order keeps the page open, so the same page can take the next estimate.
        answer("order/add", {{"code", 1}, {"message", "下单失败"}});
        env.advance(5);   // the toast goes

        // The next estimate, which offers no wash discount either, gives it up.
        page->viewWillAppear(false);
        answerPreorder(estimate);
        EXPECT_EQ(titleOf(Page::kWashPayTag), "请选择");
        EXPECT_EQ(contentOf(Page::kWashPayTag), "");
        // The wash goes back to the plain 28, and wheel cleaning, switched off above, stays off.
        EXPECT_EQ(total(), "共计：￥28.00");
        ASSERT_TRUE(submitted());
        EXPECT_FALSE(sent("order/add", "discounts"));
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMWashOrderRecomputeTest, TheDefaultTypeTakesItsHeaviestLevel) {
    struct Case {
        const char* name;
        boost::json::array levels;
        std::int32_t stored;
        const char* title;
    };
    // Levels are ranked by the third value passed to level: of 1, 3, 3 the earlier of the two 3s
    // (32) wins; when every rank is below 0 nothing is stored and the row shows the type's own
    // title.
    const Case cases[] = {
        {"sorts 1, 3, 3", {level(31, 40, 1), level(32, 50, 3), level(33, 60, 3)}, 32, "等级32"},
        {"all below 0", {level(31, 40, -1), level(32, 50, -2)}, 0, "服务12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Estimate estimate;
        estimate.valueAddeds = {valueAdded("12", c.levels)};
        openAndLoad(estimate, [](Page& page) { page.defaultSelectedVAId = 12; });
        EXPECT_EQ(page->addedValueDictionary.at("12"), c.stored);
        EXPECT_EQ(typeRow(0)->mainLabel->text(), c.title);
        tester.tap(harness::text("提交订单"));
        // A level id the type does not offer is not sent.
        EXPECT_EQ(sent("order/add", "valueadds"), c.stored ? std::optional<std::string>(std::to_string(c.stored)) : std::nullopt);
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMWashOrderRecomputeTest, LevelDiscountsDeductFromTheValueAddedSum) {
    struct Case {
        const char* name;
        boost::json::object discount;
        const char* content;
        const char* total;   // wash 25 + wheel 10 + level 60 - deduction
    };
    // Without a deduction the total is 25 + 10 + 60 = 95; an amount of 100 is capped at the
    // level's 60 (35 left), rate 7.5 deducts 15 (80), and rate 8.125 leaves 48.75 and deducts
    // 11.25 (83.75).
    const Case cases[] = {
        {"amount 100 on 60", amountDiscount("55", 100, "12"), "-￥60.00", "共计：￥35.00"},
        {"rate 7.5 on 60", rateDiscount("56", 7.5, "12"), "-￥15.00", "共计：￥80.00"},
        {"rate 8.125 on 60", rateDiscount("56", 8.125, "12"), "-￥11.25", "共计：￥83.75"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Estimate estimate;
        estimate.valueAddeds = {valueAdded("12", {level(301, 60, 1, c.discount)})};
        openAndLoad(estimate, [](Page& page) { page.defaultSelectedVAId = 12; });
        EXPECT_EQ(typeRow(0)->contentLabel()->text(), "￥60.00");
        // The level's price label is underlined from its first character.
        EXPECT_EQ(typeRow(0)->priceLabel->attributedText().attributesAt(0).underline, ui::UnderlineStyle::Single);
        EXPECT_FALSE(discountRow(0)->hidden);
        EXPECT_EQ(discountRow(0)->contentLabel()->text(), c.content);
        EXPECT_EQ(total(), c.total);
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMWashOrderRecomputeTest, TheFinishTimeCountsTheChosenServicesOnly) {
    const std::int64_t e1 = 1780300000;   // 2026-06-01 15:46:40 in Shanghai
    const std::int64_t e2 = 1780303600;   // 16:46:40
    struct Case {
        const char* name;
        std::map<std::string, std::int32_t> chosen;
        const char* title;
    };
    // e2 is one hour after e1; with both types chosen, the finish is e2 plus the 30 and 20 minutes
    // of the two types. A level id that neither type offers counts as nothing chosen, so the
    // wash's own end time is shown.
    const Case cases[] = {
        {"none chosen: the wash's end", {}, "预计今天16:00完成服务"},
        {"two chosen: E2 + 50 minutes", {{"12", 301}, {"13", 401}}, "预计今天17:36完成服务"},
        {"an id no level has: the wash's end", {{"12", 999}}, "预计今天16:00完成服务"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Estimate estimate;
        estimate.endWorkTime = 1780300800;   // 16:00
        estimate.valueAddeds = {valueAdded("12", {level(301, 10)}, e1, 30), valueAdded("13", {level(401, 10)}, e2, 20)};
        openAndLoad(estimate);
        // Setting the dictionary directly skips the sheet, so the recompute is run by hand.
        page->addedValueDictionary = c.chosen;
        page->updateOrderInfo();
        const auto& title = page->getActionViewByTag(Page::kTimeTag)->mainLabel->attributedText();
        EXPECT_EQ(title.string(), c.title);
        // The time is in green, the rest in the label's own colour.
        EXPECT_EQ(title.attributesAt(4).color, KMKit::backgroundColor());
        EXPECT_FALSE(title.attributesAt(3).color.has_value());
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMWashOrderRecomputeTest, WithoutAnyTimeTheTimeRowShowsNone) {
    Estimate estimate;
    estimate.endWorkTime.reset();
    openAndLoad(estimate);
    // With no end work time and no chosen type, the title is left empty.
    EXPECT_EQ(titleOf(Page::kTimeTag), "");
}

TEST_F(KMWashOrderRecomputeTest, ATotalBelowZeroShowsZero) {
    Estimate estimate;
    estimate.realWashPrice = 5;
    estimate.wheelNeed = -50;
    openAndLoad(estimate);
    // 5 for the wash plus a wheel need of −50 gives −45, which is shown as 0; the monthly-card
    // line is clamped the same way.
    EXPECT_EQ(total(), "共计：￥0.00");
    EXPECT_EQ(page->payInfoSubLabel->text(), "月卡，实付低至0元");
}

TEST_F(KMWashOrderRecomputeTest, ANewEstimateWithoutTheChosenLevelSwitchesItsTypeOffInsideTheRecompute) {
    Estimate first;
    first.valueAddeds = {valueAdded("12", {level(301, 60, 1)}), valueAdded("13", {level(401, 30, 1)})};
    openAndLoad(first, [](Page& page) { page.defaultSelectedVAId = 12; });
    page->addedValueDictionary["13"] = 401;
    page->updateOrderInfo();
    ASSERT_TRUE(switchOn(typeRow(0)));
    ASSERT_TRUE(switchOn(typeRow(1)));
    // 25 + 10 + 60 + 30.
    EXPECT_EQ(total(), "共计：￥125.00");

    // The next estimate no longer offers level 301: the type is switched off (with its own
    // recompute), the default choice ends, and the other type stays.
    Estimate second;
    second.valueAddeds = {valueAdded("12", {level(302, 70, 1)}), valueAdded("13", {level(401, 30, 1)})};
    page->viewWillAppear(false);
    answerPreorder(second);
    EXPECT_FALSE(switchOn(typeRow(0)));
    EXPECT_EQ(typeRow(0)->contentLabel()->text(), "未选");
    // Losing its level also ends the default choice of type 12.
    EXPECT_EQ(page->defaultSelectedVAId, -1);
    EXPECT_EQ(page->addedValueDictionary.count("12"), 0u);
    EXPECT_TRUE(switchOn(typeRow(1)));
    // 25 + 10 + 30 once type 12 and its 60 are gone.
    EXPECT_EQ(total(), "共计：￥65.00");
    // The second type row moves up to sit directly under the first, with no discount row showing
    // between them.
    EXPECT_EQ(typeRow(1)->frame().y(), typeRow(0)->frame().maxY());
}

}  // namespace
