/*
 * Checks, for each model and sub-model, that a fixture filled through KMJSONMapper writes JSON
 * which a fresh model reads back into the same JSON. It also checks that the fixture gives every
 * table field a value, and that no field table uses a property name or key path twice. roundTrip
 * runs the fill-write-fill-write pass and scans Model::fields(). The test feeds it whole fixture
 * answers, or parts cut from them with fixtures::at by paths such as "orders.0".
 */
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMBannerModel.h"
#include "KMKit/KMCityListModel.h"
#include "KMKit/KMCouponListModel.h"
#include "KMKit/KMDiscountListModel.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMMarketingModel.h"
#include "KMKit/KMMarketingUseModel.h"
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMOrderInfoGroupModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/KMReserveProOrderModel.h"
#include "KMKit/KMSplashModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/KMVcodeLoginModel.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Comparing written with rewritten, not with the fixture, lets a fixture hold keys that no field
// reads.
struct RoundTrip {
    boost::json::object written;     // the model filled from the fixture, written as JSON
    boost::json::object rewritten;   // a fresh model filled from `written`, written again
    std::vector<std::string> unwritten;    // properties the fixture left without a value
    std::vector<std::string> duplicates;   // property names or key paths used twice in the table
};

template <class Model>
RoundTrip roundTrip(const boost::json::object& fixture)
{
    Model original;
    KMJSONMapper::fill(original, fixture);
    RoundTrip result;
    result.written = KMJSONMapper::toJSON(original);
    Model copy;
    // The copy is filled from toJSON's output, not from the fixture, which checks that the written
    // form is itself valid input for fill.
    KMJSONMapper::fill(copy, result.written);
    result.rewritten = KMJSONMapper::toJSON(copy);

    // One set holds names and paths, told apart by a "name " or "path " prefix, so a name equal to
    // some joined path is not counted as a repeat.
    std::set<std::string> seen;
    for (const auto& field : Model::fields().fields()) {
        // valueAtPath follows the field's whole key path in the written object. A field that
        // toJSON left out for lacking a value is listed.
        if (!KMJSONConvert::valueAtPath(result.written, field.keyPath))
            result.unwritten.push_back(field.name);
        // Segments are joined with a dot before each, so {outer, count} becomes ".outer.count";
        // the string serves only as a set key.
        std::string path;
        for (const auto& segment : field.keyPath)
            path += "." + segment;
        // || short-circuits: once a name repeats, that field's path is not inserted, and the field
        // is listed once even if both repeat.
        if (!seen.insert("name " + field.name).second || !seen.insert("path " + path).second)
            result.duplicates.push_back(field.name);
    }
    return result;
}

class KMModelRoundTripTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(KMModelRoundTripTest, EveryModelReadsBackWhatItWrites)
{
    using fixtures::at;
    const auto preOrder = fixtures::preOrderAnswer();
    const auto reservePreOrder = fixtures::reservePreOrderAnswer();
    const auto reserveTime = fixtures::reserveTimeAnswer();
    const auto orderList = fixtures::orderListAnswer();
    const auto orderDetail = fixtures::orderDetailAnswer();
    const auto couponList = fixtures::couponListAnswer();
    const auto valueaddPay = fixtures::valueaddPayAnswer();

    // The stored profile joins the answer's profile object with its cars list and isLogin true.
    // The fields held outside profile in the answer then have values too.
    auto storedProfile = at(fixtures::profileAnswer(), "profile");
    storedProfile["cars"] = fixtures::profileAnswer()["cars"];
    storedProfile["isLogin"] = true;
    auto orderAdd = fixtures::orderAddAnswer();
    // orderAdd gains a paySumInfo object before use, both for KMOrderAddModel and for the
    // pay_detail parts cut from it.
    orderAdd["paySumInfo"] = fixtures::parse(R"({"platform": "ali", "info": "partner=2088"})");

    struct Case {
        const char* name;
        std::function<RoundTrip(const boost::json::object&)> run;
        boost::json::object fixture;
    };
    // Sub-models take the sub-object at the place their parent's fixture holds it, so each table
    // is checked against data of the shape it reads.
    const Case cases[] = {
        {"KMAppInitModel", roundTrip<KMAppInitModel>, at(fixtures::appInitAnswer(), "appinfo")},
        {"KMUserProfileModel", roundTrip<KMUserProfileModel>, storedProfile},
        {"KMUserCarModel", roundTrip<KMUserCarModel>, at(fixtures::carDetailAnswer(), "car")},
        {"KMVcodeLoginModel", roundTrip<KMVcodeLoginModel>, fixtures::vcodeAnswer()},
        {"KMCityModel", roundTrip<KMCityModel>, at(fixtures::cityListAnswer(), "mycity")},
        {"KMCityListModel", roundTrip<KMCityListModel>, fixtures::cityListAnswer()},
        {"KMPreOrderModel", roundTrip<KMPreOrderModel>, preOrder},
        {"KMEtaModel", roundTrip<KMEtaModel>, at(preOrder, "eta")},
        {"KMPriceModel", roundTrip<KMPriceModel>, at(preOrder, "price")},
        {"KMValueAddedModel", roundTrip<KMValueAddedModel>, at(preOrder, "eta.washcarValueadds.-1")},
        {"KMValueAddedItemModel", roundTrip<KMValueAddedItemModel>, at(preOrder, "eta.washcarValueadds.-1.sub.0")},
        {"KMVisibleVAModel", roundTrip<KMVisibleVAModel>, at(preOrder, "reserve")},
        {"KMReserveProOrderModel", roundTrip<KMReserveProOrderModel>, reservePreOrder},
        {"KMVasItem", roundTrip<KMVasItem>, at(reservePreOrder, "vas.0")},
        {"KMValueaddedType", roundTrip<KMValueaddedType>, at(reservePreOrder, "vas.0.valueadded_type")},
        {"KMReservePriceModel", roundTrip<KMReservePriceModel>, at(reservePreOrder, "price")},
        {"KMReserveOrderTimeModel", roundTrip<KMReserveOrderTimeModel>, reserveTime},
        {"KMReserveDateTimeItemModel", roundTrip<KMReserveDateTimeItemModel>, at(reserveTime, "time_pairs.0")},
        {"KMReserveTimeItemModel", roundTrip<KMReserveTimeItemModel>, at(reserveTime, "default_time_pair")},
        {"KMOrderInfoGroupModel", roundTrip<KMOrderInfoGroupModel>, orderList},
        {"KMOrderInfoModel", roundTrip<KMOrderInfoModel>, at(orderList, "orders.0")},
        {"KMOrderDetailModel", roundTrip<KMOrderDetailModel>, at(orderDetail, "order")},
        {"KMOrderStateModel", roundTrip<KMOrderStateModel>, at(orderDetail, "order.order_status_list.0")},
        {"KMOrderPicModel", roundTrip<KMOrderPicModel>, at(orderDetail, "order.pic_list.0")},
        {"KMOrderShareModel", roundTrip<KMOrderShareModel>, at(orderDetail, "order.share")},
        {"KMOrderCommentModel", roundTrip<KMOrderCommentModel>, at(orderDetail, "order.comment")},
        {"KMRatingModel", roundTrip<KMRatingModel>, at(orderDetail, "order.rating")},
        {"KMOrderAddModel", roundTrip<KMOrderAddModel>, orderAdd},
        {"KMOrderPayDetailModel", roundTrip<KMOrderPayDetailModel>, at(orderAdd, "pay_detail")},
        {"KMOrderBuyAgrementModel", roundTrip<KMOrderBuyAgrementModel>, at(orderAdd, "pay_detail.buy_agrement")},
        {"KMCouponListModel", roundTrip<KMCouponListModel>, couponList},
        {"KMCouponModel", roundTrip<KMCouponModel>, at(couponList, "coupons.0")},
        {"KMDiscountModel", roundTrip<KMDiscountModel>, at(couponList, "discounts.0")},
        {"KMDiscountListModel", roundTrip<KMDiscountListModel>, fixtures::discountListAnswer()},
        {"KMProValueaddSelectDiscountModel", roundTrip<KMProValueaddSelectDiscountModel>, valueaddPay},
        {"KMValueaddSelectDiscountItemModel", roundTrip<KMValueaddSelectDiscountItemModel>,
         at(valueaddPay, "added_values.0")},
        {"KMMarketingModel", roundTrip<KMMarketingModel>, at(fixtures::marketingAnswer(), "data")},
        {"KMMarketingUseModel", roundTrip<KMMarketingUseModel>, fixtures::marketingUseAnswer()},
        {"KMMarketingUseItemModel", roundTrip<KMMarketingUseItemModel>, at(fixtures::marketingUseAnswer(), "actions.0")},
        {"KMBannerModel", roundTrip<KMBannerModel>, fixtures::bannerAnswer()},
        {"KMBannerItemModel", roundTrip<KMBannerItemModel>, at(fixtures::bannerAnswer(), "banner.0")},
        {"KMSplashModel", roundTrip<KMSplashModel>, at(fixtures::splashAnswer(), "jump_data")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three checks run for every case. Failures print the property names without a value,
        // the repeated ones, or both JSON texts.
        RoundTrip result = c.run(c.fixture);
        EXPECT_TRUE(result.unwritten.empty()) << "without a value: " << ::testing::PrintToString(result.unwritten);
        EXPECT_TRUE(result.duplicates.empty()) << "used twice: " << ::testing::PrintToString(result.duplicates);
        EXPECT_EQ(result.written, result.rewritten) << boost::json::serialize(result.written) << "\n"
                                                    << boost::json::serialize(result.rewritten);
    }
}

}  // namespace
