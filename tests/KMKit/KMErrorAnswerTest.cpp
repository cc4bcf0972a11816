/*
 * Checks that each response decoder, given the fixture error answer or a plain success answer with
 * code 0, leaves its model exactly as a default-constructed one. The decode helper runs a model's
 * decdeResponseData, then writes both that model and a fresh one through KMJSONMapper::toJSON.
 * Equality is therefore judged on the written JSON rather than member by member. Each case pairs a
 * model name with its decode instantiation, and every case gets both answers.
 */
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KMKit/KMBannerModel.h"
#include "KMKit/KMCityListModel.h"
#include "KMKit/KMCouponListModel.h"
#include "KMKit/KMDiscountListModel.h"
#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMMarketingModel.h"
#include "KMKit/KMMarketingUseModel.h"
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderInfoGroupModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/KMReserveOrderTimeModel.h"
#include "KMKit/KMReserveProOrderModel.h"
#include "KMKit/KMSplashModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMVcodeLoginModel.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Comparing written forms turns any field the decoder set into a key or value that the fresh
// model's JSON lacks or differs in.
struct Decoded {
    boost::json::object fresh;     // a model as made, written as JSON
    boost::json::object decoded;   // a model that decoded the answer, written as JSON
};

// The reference is Model() built on its own, not a copy taken before decoding, so it is always
// what the default constructor makes.
template <class Model>
Decoded decode(const boost::json::object& answer)
{
    Model model;
    model.decdeResponseData(answer);
    return {KMJSONMapper::toJSON(Model()), KMJSONMapper::toJSON(model)};
}

// gtest builds a new fixture for each test, so every test gets its own TaskEnvironment, created
// before the body and destroyed after it.
class KMErrorAnswerTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

// An error answer carries only "code" and "message": no model takes either as a field, so every
// decoder hands its caller a model that still holds its initial values.
TEST_F(KMErrorAnswerTest, EveryDecoderGivesAnUnfilledModelForAnErrorAnswer)
{
    // The name only feeds the failure trace; run is the decode<Model> instantiation that does the
    // work.
    struct Case {
        const char* name;
        std::function<Decoded(const boost::json::object&)> run;
    };
    const Case cases[] = {
        {"KMUserCarModel", decode<KMUserCarModel>},
        {"KMVcodeLoginModel", decode<KMVcodeLoginModel>},
        {"KMCityListModel", decode<KMCityListModel>},
        {"KMPreOrderModel", decode<KMPreOrderModel>},
        {"KMReserveProOrderModel", decode<KMReserveProOrderModel>},
        {"KMReserveOrderTimeModel", decode<KMReserveOrderTimeModel>},
        {"KMOrderInfoGroupModel", decode<KMOrderInfoGroupModel>},
        {"KMOrderDetailModel", decode<KMOrderDetailModel>},
        {"KMOrderAddModel", decode<KMOrderAddModel>},
        {"KMCouponListModel", decode<KMCouponListModel>},
        {"KMDiscountListModel", decode<KMDiscountListModel>},
        {"KMProValueaddSelectDiscountModel", decode<KMProValueaddSelectDiscountModel>},
        {"KMMarketingModel", decode<KMMarketingModel>},
        {"KMMarketingUseModel", decode<KMMarketingUseModel>},
        {"KMBannerModel", decode<KMBannerModel>},
        {"KMSplashModel", decode<KMSplashModel>},
    };
    // Both answers must give the same result: the fixture error answer, and a success code 0 with
    // an empty message.
    const auto answers = {fixtures::errorAnswer(), fixtures::parse(R"({"code": 0, "message": ""})")};
    for (const auto& answer : answers) {
        for (const auto& c : cases) {
            // With 16 cases and 2 answers in one loop, the trace names the model and the
            // serialised answer so a failure can be placed.
            SCOPED_TRACE(std::string(c.name) + " <- " + boost::json::serialize(answer));
            Decoded result = c.run(answer);
            // On failure the decoded model's JSON is printed, which shows the field the decoder
            // filled.
            EXPECT_EQ(result.decoded, result.fresh) << boost::json::serialize(result.decoded);
        }
    }
}

}  // namespace
