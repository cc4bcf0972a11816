/*
 * Checks the reservation models: KMReserveProOrderModel for the reservation pre-order and
 * KMReserveOrderTimeModel for its days and time slots, both filled by decdeResponseData. Dates and
 * slot times are KMNumber values, which compare equal whether the answer sent a number or text.
 */
#include <gtest/gtest.h>

#include "KMKit/KMReserveOrderTimeModel.h"
#include "KMKit/KMReserveProOrderModel.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KMReserveModelsTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(KMReserveModelsTest, TheReservationPreOrderFillsTheCarAndTheServiceItems)
{
    KMReserveProOrderModel preOrder;
    preOrder.decdeResponseData(fixtures::reservePreOrderAnswer());

    ASSERT_TRUE(preOrder.car);
    EXPECT_EQ(preOrder.car->plate, "沪A12345");
    ASSERT_EQ(preOrder.vasArray.size(), 1u);
    EXPECT_EQ(preOrder.vasArray[0]->vasId, "va-3");
    // The service price stays text, such as "30.00".
    EXPECT_EQ(preOrder.vasArray[0]->price, "30.00");
    ASSERT_TRUE(preOrder.vasArray[0]->valueAddedType);
    EXPECT_EQ(preOrder.vasArray[0]->valueAddedType->descurl, "https://m.example/wash");
    EXPECT_EQ(preOrder.agreement_url, "https://m.example/agree");
    ASSERT_TRUE(preOrder.price);
    EXPECT_EQ(preOrder.price->recommend_price_precent, 0.5f);
}

TEST_F(KMReserveModelsTest, AServiceTypeGivenAsTextLeavesItNone)
{
    KMReserveProOrderModel preOrder;
    // valueadded_type must be an object; given as text, it leaves valueAddedType null while the
    // service itself is kept.
    preOrder.decdeResponseData(fixtures::parse(R"({"code": 0, "vas": [{"id": "va-1", "valueadded_type": "洗车"}]})"));

    ASSERT_EQ(preOrder.vasArray.size(), 1u);
    EXPECT_EQ(preOrder.vasArray[0]->valueAddedType, nullptr);
}

TEST_F(KMReserveModelsTest, DaysHoldTheirSlotsInTheServersOrder)
{
    KMReserveOrderTimeModel times;
    // The first day has three slots in the given order, and the second has no "pairs" key.
    times.decdeResponseData(fixtures::parse(R"({"code": 0, "time_pairs": [
        {"date": 20260602, "name": "周二", "pairs": [{"start_time": 1}, {"start_time": 2}, {"start_time": 3}]},
        {"date": 20260603, "name": "周三"}]})"));

    ASSERT_EQ(times.time_pairs.size(), 2u);
    const auto& slots = times.time_pairs[0]->pairs;
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0]->start_time, KMNumber(std::int64_t{1}));
    EXPECT_EQ(slots[2]->start_time, KMNumber(std::int64_t{3}));
    // A day without pairs gets an empty list rather than failing.
    EXPECT_TRUE(times.time_pairs[1]->pairs.empty());
    EXPECT_EQ(times.time_pairs[1]->date, KMNumber(std::int64_t{20260603}));
}

TEST_F(KMReserveModelsTest, ASlotTimeSentAsTextComparesEqualToTheSameNumber)
{
    KMReserveOrderTimeModel times;
    // The default pair gives its times as text, one of them with ".0", while the slot gives plain
    // integers.
    times.decdeResponseData(fixtures::parse(R"({"code": 0,
        "default_time_pair": {"start_time": "1780369200", "end_time": "1780372800.0"},
        "time_pairs": [{"pairs": [{"start_time": 1780369200, "end_time": 1780372800}]}]})"));

    ASSERT_TRUE(times.default_time_pair);
    const auto& slot = times.time_pairs[0]->pairs[0];
    // Both sides are KMNumber, so "1780369200" equals 1780369200 and "1780372800.0" equals
    // 1780372800.
    EXPECT_EQ(times.default_time_pair->start_time, slot->start_time);
    EXPECT_EQ(times.default_time_pair->end_time, slot->end_time);
}

TEST_F(KMReserveModelsTest, TheTimeAnswerFillsEveryPart)
{
    KMReserveOrderTimeModel times;
    times.decdeResponseData(fixtures::reserveTimeAnswer());

    // Every optional part is present in the fixture, so all five pointers must be set.
    ASSERT_TRUE(times.car && times.default_time_pair && times.startnow_time_pair && times.discount && times.va);
    EXPECT_EQ(times.default_time_pair->timemsg, "10:00-11:00");
    EXPECT_TRUE(times.default_time_pair->recommend);
    EXPECT_EQ(times.discount->type_id, 2);
    EXPECT_EQ(times.ad_sale, "预约立减5元");
    ASSERT_EQ(times.time_pairs.size(), 1u);
    EXPECT_EQ(times.time_pairs[0]->pairs.size(), 2u);
}

TEST_F(KMReserveModelsTest, AnErrorAnswerGivesEmptyModels)
{
    KMReserveProOrderModel preOrder;
    preOrder.decdeResponseData(fixtures::errorAnswer());
    KMReserveOrderTimeModel times;
    times.decdeResponseData(fixtures::errorAnswer());

    // In both models an error answer leaves pointers null, lists empty and optional texts unset.
    EXPECT_EQ(preOrder.car, nullptr);
    EXPECT_TRUE(preOrder.vasArray.empty());
    EXPECT_EQ(preOrder.agreement_url, std::nullopt);
    EXPECT_TRUE(times.time_pairs.empty());
    EXPECT_EQ(times.default_time_pair, nullptr);
    EXPECT_EQ(times.discount, nullptr);
}

}  // namespace
