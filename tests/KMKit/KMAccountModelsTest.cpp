/*
 * Decodes fixed answers into the car and verification-code models and checks the fields they fill.
 * A car detail takes its values from the answer's car object, while a verification code takes them
 * from the answer's top level. An answer without what the model needs leaves its fields unset or
 * zero.
 */
#include <gtest/gtest.h>

#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMVcodeLoginModel.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KMAccountModelsTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(KMAccountModelsTest, ACarDetailAnswerFillsTheCarFromItsCarObject)
{
    KMUserCarModel car;
    car.decdeResponseData(fixtures::carDetailAnswer());

    EXPECT_EQ(car.carId, "c-88");
    EXPECT_EQ(car.plate, "沪A12345");
    EXPECT_EQ(car.model, "卡罗拉");
    EXPECT_EQ(car.brand, "丰田");
    EXPECT_EQ(car.car_desc, "白色 丰田卡罗拉");
    EXPECT_EQ(car.pic, "https://img.example/car.jpg");
    EXPECT_EQ(car.color, "白色");
    EXPECT_EQ(car.carmodelid, 5021);
    EXPECT_EQ(car.carsizeinfo, "小型车");
}

TEST_F(KMAccountModelsTest, ACarDetailAnswerWithoutACarObjectLeavesTheCarEmpty)
{
    // An error answer, a car value that is text, and a plate at the top level all lack a car
    // object, so the plate stays unset and the model id stays 0.
    const char* answers[] = {
        R"({"code": 1001, "message": "服务器繁忙"})",
        R"({"code": 0, "car": "沪A12345"})",
        R"({"code": 0, "plate": "沪A12345"})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        KMUserCarModel car;
        car.decdeResponseData(fixtures::parse(answer));
        EXPECT_EQ(car.plate, std::nullopt);
        EXPECT_EQ(car.carmodelid, 0);
    }
}

TEST_F(KMAccountModelsTest, AVerificationCodeAnswerFillsFromTheWholeAnswer)
{
    KMVcodeLoginModel code;
    code.decdeResponseData(fixtures::vcodeAnswer());

    EXPECT_EQ(code.excode, 7788);
    EXPECT_EQ(code.long_code, "5531");
    EXPECT_EQ(code.ttl, 60);
    EXPECT_EQ(code.sms_num, "10690000");
    EXPECT_EQ(code.sms_content, "DL5531");

    // An error answer leaves the time to live at 0 and the long code unset.
    KMVcodeLoginModel refused;
    refused.decdeResponseData(fixtures::errorAnswer());
    EXPECT_EQ(refused.ttl, 0);
    EXPECT_EQ(refused.long_code, std::nullopt);
}

}  // namespace
