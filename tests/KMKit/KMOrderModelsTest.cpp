/*
 * Decodes fixture answers into KMOrderDetailModel and KMOrderInfoGroupModel and checks the fields
 * they read. The detail takes its fields from the answer's "order" object and the list makes one
 * row for each element of "orders". Answers that lack these give empty models, and elements that
 * are not objects are dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderInfoGroupModel.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KMOrderModelsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test gets its own environment.
    testsupport::TaskEnvironment env;
};

TEST_F(KMOrderModelsTest, TheDetailAnswerFillsTheOrderFromItsOrderObject)
{
    KMOrderDetailModel order;
    // Texts come out as optionals, nested objects as pointers and lists as vectors of pointers,
    // which the comparisons below rely on.
    order.decdeResponseData(fixtures::orderDetailAnswer());

    EXPECT_EQ(order.orderId, "o-501");
    EXPECT_EQ(order.orderNum, "20260601000501");
    EXPECT_EQ(order.address, "徐汇区漕溪北路88号");
    EXPECT_EQ(order.worker_mobile, "13900001111");
    EXPECT_EQ(order.stateCode, 20);
    EXPECT_EQ(order.orderType, 10);
    EXPECT_EQ(order.show_remind, 1);
    EXPECT_TRUE(order.va_needpay);
    EXPECT_FALSE(order.complaint);
    EXPECT_EQ(order.complaint_texts, "态度|速度|质量");
    ASSERT_TRUE(order.share && order.comment && order.rating && order.car);
    EXPECT_EQ(order.share->url, "https://m.example/s/501");
    EXPECT_EQ(order.rating->level, 5);
    EXPECT_EQ(order.car->carId, "c-88");
    ASSERT_EQ(order.stateList.size(), 2u);
    EXPECT_EQ(order.stateList[1]->name, "已接单");
    EXPECT_EQ(order.stateList[1]->time, 1780300933);
    ASSERT_EQ(order.picList.size(), 2u);   // the number among the photos is dropped
    EXPECT_EQ(order.picList[1]->name, "洗后");
}

// Times are compared as doubles to the second, so a value such as 1780302667 must reach both the
// detail and the list row without loss.
TEST_F(KMOrderModelsTest, OrderTimesKeepEverySecond)
{
    KMOrderDetailModel order;
    order.decdeResponseData(fixtures::orderDetailAnswer());
    auto list = std::make_shared<KMOrderInfoGroupModel>();
    list->decdeResponseData(fixtures::orderListAnswer());

    EXPECT_EQ(order.eta, 1780302667.0);
    EXPECT_EQ(order.eta_begin, 1780302000.0);
    EXPECT_EQ(order.reserve_time_begin, 1780369200.0);
    EXPECT_EQ(order.reserve_time_end, 1780372800.0);
    ASSERT_FALSE(list->orders.empty());
    EXPECT_EQ(list->orders[0]->eta, 1780302667.0);
}

TEST_F(KMOrderModelsTest, AnAnswerWithoutAnOrderObjectGivesAnEmptyDetail)
{
    // An error code, an "order" that is text rather than an object, and the order's fields at the
    // top level all leave the detail empty.
    const char* answers[] = {
        R"({"code": 1001, "message": "服务器繁忙"})",
        R"({"code": 0, "order": "o-501"})",
        R"({"code": 0, "id": "o-501", "order_status": 20})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        KMOrderDetailModel order;
        order.decdeResponseData(fixtures::parse(answer));
        EXPECT_EQ(order.orderId, std::nullopt);
        EXPECT_EQ(order.stateCode, 0);
        EXPECT_FALSE(order.complaint);
        EXPECT_TRUE(order.stateList.empty());
        EXPECT_EQ(order.car, nullptr);
    }
}

TEST_F(KMOrderModelsTest, OrderListRowsReadThePlateThroughTheCar)
{
    KMOrderInfoGroupModel list;
    list.decdeResponseData(fixtures::orderListAnswer());

    ASSERT_EQ(list.orders.size(), 2u);
    const auto& row = *list.orders[0];
    EXPECT_EQ(row.orderId, "o-501");
    EXPECT_EQ(row.stateDescript, "待支付");
    EXPECT_EQ(row.address, "徐汇区漕溪北路88号");
    EXPECT_EQ(row.plate, "沪A12345");
    EXPECT_EQ(row.stateCode, 20);
    ASSERT_TRUE(row.rating);
    EXPECT_EQ(row.rating->created, 1780310000);
    EXPECT_EQ(list.orders[1]->plate, std::nullopt);   // "car" is no object there
    EXPECT_EQ(list.orders[1]->rating, nullptr);

    KMOrderInfoGroupModel noPlate;
    // A car object with no plate leaves the row's plate empty but still gives the row.
    noPlate.decdeResponseData(fixtures::parse(R"({"orders": [{"id": "o-1", "car": {"brand": "丰田"}}]})"));
    ASSERT_EQ(noPlate.orders.size(), 1u);
    EXPECT_EQ(noPlate.orders[0]->plate, std::nullopt);
}

TEST_F(KMOrderModelsTest, AnErrorAnswerGivesAnEmptyOrderList)
{
    KMOrderInfoGroupModel list;
    // The shared error answer gives no rows at all.
    list.decdeResponseData(fixtures::errorAnswer());

    EXPECT_TRUE(list.orders.empty());
}

}  // namespace
