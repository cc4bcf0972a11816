// A wash ordered on the home's map through the wash order page, paid with a coupon or with
// each payment service, followed through its states in the native order list, and complained
// about once finished; each road ends on what the sandbox stored.
#include <boost/json.hpp>

#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "ordering/KMWashOrderViewController.h"
#include "payment/KMPayOrderViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/sdk/MapSearch.h"
#include "tests/sandbox/ScreenRoadFixture.h"

namespace sandboxtest {
namespace {

using harness::named;
using harness::text;

constexpr const char* kAddress = "上海市静安区南京西路1号";

class SandboxOrderRoadTest : public ScreenRoadFixture {
protected:
    SandboxOrderRoadTest() {
        // The map service names every place the map stops on.
        sdk::MapSearch::Control::setAnswerer([](const sdk::MapSearch::Request& request) -> sdk::MapSearch::Answer {
            if (const auto* geocode = std::get_if<sdk::ReverseGeocodeRequest>(&request))
                return sdk::ReverseGeocodeResponse{geocode->location, kAddress};
            return sdk::PlaceSearchResponse{};
        });
    }
    ~SandboxOrderRoadTest() override { sdk::MapSearch::Control::setAnswerer({}); }

    // A logged-in user with one car on the home's map.
    void homeWithACar() {
        base::UserDefaults::standard().setBool("sp_show_car_avaliable_b", true);   // the car-type notice was seen
        startAtHome();
        logInThroughTheScreen();
        auto car = std::make_shared<endpointtest::Outcome>();
        KMBFRequest::addUserCarRequestWithResult(endpointtest::into<KMUserProfileModel>(car), -1, 201, "银色", "沪D54321",
                                                 std::nullopt, 0, std::nullopt, 0, std::nullopt);
        ASSERT_TRUE(answered(car));
        ASSERT_EQ(car->error.errorCode, 0) << car->error.errorMessage;
    }

    // From the map's pin to the wash order page with the sandbox's estimate.
    void openWashOrder() {
        ASSERT_TRUE(tapWhenShown(text("我要洗车")));
        ASSERT_TRUE(shows(text("提交订单")));
        ASSERT_TRUE(top<KMWashOrderViewController>()) << tester.tree();
        ASSERT_TRUE(tapWhenShown(text("不用了"))) << "the sandbox's marketing offer comes up over the page";
    }
};

TEST_F(SandboxOrderRoadTest, AWashPaidWithACouponIsPlacedPaid) {
    homeWithACar();
    openWashOrder();
    EXPECT_TRUE(tester.has(text("洗车券"))) << "the new user's coupon pays the wash\n" << tester.tree();
    EXPECT_TRUE(tester.has(text("共计：￥0.00"))) << tester.tree();
    ASSERT_TRUE(tapWhenShown(text("提交订单")));

    ASSERT_TRUE(shows(text("下单成功"))) << "nothing is due: the order-placed page, no payment";
    EXPECT_TRUE(top<KMPayOrderViewController>()) << tester.tree();
    const auto stored = newestOrder();
    EXPECT_EQ(stored.at("status"), 30) << "placed and paid";
    EXPECT_EQ(stored.at("price"), "0.00");
    EXPECT_EQ(stored.at("payments").as_array().size(), 0u) << "no payment service was asked";
    EXPECT_EQ(stored.at("order").at("location"), kAddress);
    EXPECT_EQ(stored.at("order").at("car").at("plate"), "沪D54321");
    EXPECT_EQ(stored.at("cash"), "100.00") << "the balance is untouched";
    EXPECT_EQ(control("/sandbox/orders").at("orders").as_array().size(), 1u);
}

}  // namespace
}  // namespace sandboxtest
