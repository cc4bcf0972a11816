/*
 * Checks the payment models, namely the placed-order answer, the coupon and discount lists and the
 * payment for added services, each filled by decdeResponseData from a fixture answer. KMJSONMapper
 * also fills a model from a dictionary with modelWith and writes one back with toJSON.
 */
#include <gtest/gtest.h>

#include <string>

#include "KMKit/KMCouponListModel.h"
#include "KMKit/KMDiscountListModel.h"
#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KMPaymentModelsTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(KMPaymentModelsTest, ThePlacedOrderAnswerFillsPaymentOrderAndSlots)
{
    KMOrderAddModel placed;
    placed.decdeResponseData(fixtures::orderAddAnswer());

    ASSERT_TRUE(placed.pay_detail);
    // The payment detail's orderid is a number while the order's orderId is text, and money fields
    // keep the answer's text, such as "35.50".
    EXPECT_EQ(placed.pay_detail->orderid, 501);
    EXPECT_EQ(placed.pay_detail->price, "35.50");
    EXPECT_EQ(placed.pay_detail->despoite_money, "10.00");
    EXPECT_EQ(placed.pay_detail->use_wallet, "1.50");
    ASSERT_TRUE(placed.pay_detail->buy_agrement);
    EXPECT_EQ(placed.pay_detail->buy_agrement->desc, "购买协议");
    ASSERT_TRUE(placed.order);
    EXPECT_EQ(placed.order->orderId, "o-501");
    ASSERT_TRUE(placed.time_ret);
    EXPECT_EQ(placed.time_ret->time_pairs.size(), 1u);
}

TEST_F(KMPaymentModelsTest, ThePlatformNamedByTheAnswerGivesThePaymentSummary)
{
    struct Case {
        const char* name;
        const char* answer;
        const char* paySumInfo;   // nullptr: none
    };
    // A summary is built only when "platformid" is 1 or 2, as a number or as text, and the
    // matching "alipay" or "weixin" value is present and not null. "ali" carries the alipay text
    // and "wx" carries the weixin object. When there is no platformid, a "paySumInfo" in the
    // answer is kept as it stands.
    const Case cases[] = {
        {"Alipay", R"({"platformid": 1, "alipay": "partner=2088", "weixin": {"appid": "wx"}})",
         R"({"platform": "ali", "info": "partner=2088"})"},
        {"WeChat Pay as text", R"({"platformid": "2", "weixin": {"appid": "wx1", "sign": "s"}})",
         R"({"platform": "wx", "info": {"appid": "wx1", "sign": "s"}})"},
        {"another platform", R"({"platformid": 3, "alipay": "partner=2088"})", nullptr},
        {"no platform", R"({"alipay": "partner=2088"})", nullptr},
        {"Alipay without its data", R"({"platformid": 1, "weixin": {"appid": "wx"}})", nullptr},
        {"WeChat Pay with null data", R"({"platformid": 2, "weixin": null})", nullptr},
        {"no platform, own summary", R"({"paySumInfo": {"platform": "x"}})", R"({"platform": "x"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KMOrderAddModel placed;
        placed.decdeResponseData(fixtures::parse(c.answer));
        // The expected summary is parsed from text, so both sides are compared as JSON values.
        if (c.paySumInfo)
            EXPECT_EQ(placed.paySumInfo, fixtures::parse(c.paySumInfo));
        else
            EXPECT_EQ(placed.paySumInfo, std::nullopt);
    }
}

TEST_F(KMPaymentModelsTest, AnErrorAnswerGivesNothingToPay)
{
    KMOrderAddModel placed;
    placed.decdeResponseData(fixtures::errorAnswer());

    EXPECT_EQ(placed.pay_detail, nullptr);
    EXPECT_EQ(placed.order, nullptr);
    EXPECT_EQ(placed.time_ret, nullptr);
    EXPECT_EQ(placed.paySumInfo, std::nullopt);
}

TEST_F(KMPaymentModelsTest, CouponListsDropElementsThatAreNoObjects)
{
    KMCouponListModel list;
    // The fixture's coupon array also holds elements that are not objects, and only the two
    // objects become coupons.
    list.decdeResponseData(fixtures::couponListAnswer());

    ASSERT_EQ(list.coupons.size(), 2u);
    const auto& coupon = *list.coupons[0];
    EXPECT_EQ(coupon.couponId, "q-1");
    EXPECT_TRUE(coupon.special);
    EXPECT_EQ(coupon.exp_days, 12);
    // expiration is a double of seconds.
    EXPECT_EQ(coupon.expiration, 1781308800.0);
    EXPECT_EQ(coupon.typeName, "洗车券");
    ASSERT_EQ(list.discounts.size(), 1u);
    EXPECT_EQ(list.discounts[0]->value_added_type_id, "3");
    EXPECT_EQ(list.coupons_desc, "使用说明");
}

TEST_F(KMPaymentModelsTest, ACouponWithoutExpirationIsFilledWithoutIt)
{
    KMCouponListModel list;
    // A text expiration is treated as missing, the same as no key at all.
    list.decdeResponseData(fixtures::parse(R"({"coupons": [{"id": "q-2", "desc": "通用", "expiration": "soon"},
        {"id": "q-3"}]})"));

    ASSERT_EQ(list.coupons.size(), 2u);
    EXPECT_EQ(list.coupons[0]->couponId, "q-2");
    EXPECT_EQ(list.coupons[0]->desc, "通用");
    EXPECT_EQ(list.coupons[0]->expiration, std::nullopt);
    EXPECT_EQ(list.coupons[1]->expiration, std::nullopt);
    // A missing expiration is left out of toJSON rather than written as null.
    EXPECT_FALSE(KMJSONMapper::toJSON(*list.coupons[1]).contains("expiration"));
}

TEST_F(KMPaymentModelsTest, ADiscountIsFilledFromAPagesDictionary)
{
    // Text values are converted to the field types, so "1" becomes the integer 1 and "10" becomes
    // 10.0f. Keys with no field, such as "callback", are ignored.
    auto discount = KMJSONMapper::modelWith<KMDiscountModel>(fixtures::parse(
        R"({"id": "d-9", "type": "满减券", "type_id": "1", "value": "10", "value_added_type_id": "-1",
            "callback": "ignored"})"));

    EXPECT_EQ(discount->discountId, "d-9");
    EXPECT_EQ(discount->type, "满减券");
    EXPECT_EQ(discount->type_id, 1);
    EXPECT_EQ(discount->value, 10.0f);
    // value_added_type_id stays text, so "-1" is kept as written.
    EXPECT_EQ(discount->value_added_type_id, "-1");
}

TEST_F(KMPaymentModelsTest, DiscountListAndAddedServicePaymentFillFromTheWholeAnswer)
{
    KMDiscountListModel discounts;
    discounts.decdeResponseData(fixtures::discountListAnswer());
    ASSERT_EQ(discounts.discounts.size(), 1u);
    EXPECT_EQ(discounts.discounts[0]->name_desc, "打蜡8.5折");
    EXPECT_EQ(discounts.discounts_desc, "折扣说明");

    KMProValueaddSelectDiscountModel payment;
    payment.decdeResponseData(fixtures::valueaddPayAnswer());
    ASSERT_EQ(payment.added_values.size(), 1u);
    EXPECT_EQ(payment.added_values[0]->subid, 31);
    EXPECT_EQ(payment.added_values[0]->price, 18.5f);
    ASSERT_TRUE(payment.added_values[0]->discount);
    EXPECT_EQ(payment.remain_seconds, 900);
    EXPECT_EQ(payment.value_adds_id, "vb-2");
    EXPECT_EQ(payment.state, 10);
}

}  // namespace
