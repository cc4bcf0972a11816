// Every endpoint of docs/endpoints.md, called through the application's request layer against
// the sandbox: each must answer with code 0 and the shape its model decodes.
#include <boost/json.hpp>
#include <ctime>
#include <fstream>
#include <httplib.h>
#include <regex>
#include <set>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMBannerModel.h"
#include "KMKit/KMCityListModel.h"
#include "KMKit/KMCityModel.h"
#include "KMKit/KMCouponListModel.h"
#include "KMKit/KMDiscountListModel.h"
#include "KMKit/KMMarketingModel.h"
#include "KMKit/KMMarketingUseModel.h"
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderInfoGroupModel.h"
#include "KMKit/KMOrderPayDetailModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/KMReserveOrderTimeModel.h"
#include "KMKit/KMReserveProOrderModel.h"
#include "KMKit/KMSplashModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/KMVcodeLoginModel.h"
#include "KMKit/Network/KMAddOrder.h"
#include "platform/device/Location.h"
#include "tests/sandbox/SandboxFixture.h"

namespace sandboxtest {
namespace {

using endpointtest::into;
using endpointtest::intoAnswer;
using endpointtest::Outcome;
using R = KMBFRequest;
using O = std::shared_ptr<Outcome>;

// This is the sandbox city's coordinate. The location-taking rows use it, and the second test uses
// it as the point inside the service area.
const device::Coordinate kHere{kCityLat, kCityLon};

template <class Model>
std::shared_ptr<Model> modelIn(const Outcome& outcome) {
    // The result is null when the outcome holds no model or holds one of another type.
    return std::dynamic_pointer_cast<Model>(outcome.model);
}

// Reads a top-level field of the raw answer as text. A string comes back as it is; any other value
// is serialized, so the number 0 reads "0" and true reads "true". The result is "" when there is
// no answer or no such key.
std::string answerText(const Outcome& outcome, const char* key) {
    if (!outcome.answer) return {};
    const auto* value = outcome.answer->if_contains(key);
    if (!value) return {};
    if (const auto* text = value->if_string()) return std::string(*text);
    return boost::json::serialize(*value);
}

// The method names of the rows of docs/endpoints.md.
std::set<std::string> documentedEndpoints() {
    // If the file can't be opened, the loop reads nothing and the set stays empty, so the final
    // comparison in the first test fails.
    std::ifstream file(std::string(KM_DOCS_DIR) + "/endpoints.md");
    std::set<std::string> names;
    // Matches lines that start with "| `name` |" and captures what sits between the backticks. "|
    // `bannerRequestWithResult()` | …" yields bannerRequestWithResult(); the header and separator
    // rows have no backticks and are skipped. It is static, so it is compiled once.
    static const std::regex row("^\\| `([^`]+)` \\|");
    std::smatch match;
    for (std::string line; std::getline(file, line);)
        if (std::regex_search(line, match, row)) names.insert(match[1]);
    return names;
}

// One row: the call, and what the decoded answer must hold ("" when it holds it).
struct Row {
    // This must equal the documented first cell character for character, parameter list included,
    // because the test compares the two sets as strings.
    const char* endpoint;
    std::function<void(O)> call;
    // Runs only after the call has answered with errorCode 0, and gets the same Outcome the call
    // filled.
    std::function<bool(const Outcome&)> filled;
};

// Runs the request layer against the fixture's sandbox server. prepare must run before rows(),
// because the rows read the ids it fills.
class SandboxEndpointsTest : public SandboxFixture {
protected:
    // What the table works on: made through the request layer before it runs.
    struct Ids {
        // Each id stays 0 until prepare sets it. placeOrder also returns 0 on failure, which
        // prepare's assertion catches.
        std::int64_t car = 0;
        std::int64_t order = 0;       // awaiting payment
        std::int64_t cancelled = 0;   // to be cancelled
        std::int64_t finished = 0;    // moved on to the end
        // Each placeOrder overwrites this, so it ends up holding the number of the order placed
        // last in prepare, ids.order.
        std::string ordernum;
    } ids;

    std::int64_t placeOrder() {
        KMAddOrder order;
        order.order_lat = kCityLat;
        order.order_lon = kCityLon;
        order.carId = std::to_string(ids.car);
        order.regionCode = "310100";
        order.address = "人民广场停车场B2";
        order.comment = "车在B2层";
        auto placed = std::make_shared<Outcome>();
        R::addOrderRequestWithResult(into<KMOrderAddModel>(placed), order);
        // Zero stands for failure, whether the call went unanswered or answered with a non-zero
        // error code.
        if (!answered(placed) || placed->error.errorCode != 0) return 0;
        const auto model = modelIn<KMOrderAddModel>(*placed);
        ids.ordernum = model->order->orderNum.value_or("");
        // A missing id falls back to "0", so the result is 0 and the caller's check fails.
        return std::stoll(model->order->orderId.value_or("0"));
    }

    // Moves an order on through the sandbox's own control, as the service's washers would.
    void advance(std::int64_t order, int times) {
        // This is a separate client: it sends no session cookie and no API key, and it posts to
        // the sandbox's own /sandbox/ control paths, outside the request layer.
        httplib::Client control("127.0.0.1", server->port());
        for (int i = 0; i < times; ++i) {
            const auto result = control.Post(("/sandbox/orders/" + std::to_string(order) + "/advance").c_str());
            // An ASSERT inside this void helper returns only from advance, not from the test. That
            // is why the test checks HasFatalFailure after prepare.
            ASSERT_TRUE(result && result->status == 200);
        }
    }

    void prepare() {
        logIn();
        auto saved = std::make_shared<Outcome>();
        // The save's answer is decoded into the shared profile model, which the next line reads
        // for the car list.
        R::addUserCarRequestWithResult(into<KMUserProfileModel>(saved), -1, 101, "白色", "沪A12345", std::nullopt, 0,
                                       std::nullopt, 0, std::nullopt);
        ASSERT_TRUE(answered(saved));
        // The user should own exactly one car here; the message shows the error text when the save
        // was refused.
        ASSERT_EQ(KMUserProfileModel::sharedModel()->userCarArray.size(), 1u) << saved->error.errorMessage;
        ids.car = std::stoll(KMUserProfileModel::sharedModel()->userCarArray.front()->carId.value_or("0"));
        // The order of placement matters. ids.order is placed last, so ids.ordernum belongs to it,
        // and only ids.finished is moved on.
        ids.finished = placeOrder();
        ids.cancelled = placeOrder();
        ids.order = placeOrder();
        // Fails before any order is advanced if any of the three placements returned 0.
        ASSERT_TRUE(ids.finished && ids.cancelled && ids.order);
        advance(ids.finished, 5);
    }

    // Requests a code for the number and reads the one the server issued last. It returns "" when
    // the request got no answer.
    std::string codeFor(const std::string& mobile) {
        auto code = std::make_shared<Outcome>();
        R::vCodeRequestWithResult(into<KMVcodeLoginModel>(code), mobile, 0, std::nullopt);
        return answered(code) ? server->lastCode().value_or("") : "";
    }

    // Rows run in the listed order and depend on one another. Logging in comes before the profile
    // checks, and the car added by one row is the one the next row deletes. The mobile change
    // follows the log-in, the cancel uses its own order, and the logout comes last, so the check
    // that follows the loop sees the session gone.
    std::vector<Row> rows() {
        // The shared profile is read when a check runs, not when the row is built, so each check
        // sees the state left by the rows before it.
        const auto profile = [] { return KMUserProfileModel::sharedModel(); };
        // Only checks that some JSON answer came back; the loop has already required error code 0.
        const auto answerCode = [](const Outcome& o) { return o.answer != nullptr; };
        // Captured as a string by value, so it is fixed when rows() is called, after prepare has
        // set ids.order.
        const std::string order = std::to_string(ids.order);
        const std::string origin = server->origin();
        // Two days ahead, in seconds: 2 × 24 × 3600 = 172800. The reservation row books the hour
        // from this moment to 3600 seconds later.
        const auto soon = static_cast<std::int64_t>(std::time(nullptr)) + 2 * 24 * 3600;
        return {
            // Start-up, account, cars and cities.
            {"appInitRequestWithResult()", [](O o) { R::appInitRequestWithResult(into<KMAppInitModel>(o)); },
             [origin](const Outcome&) { return KMAppInitModel::sharedModel()->h5_base_url == origin + "appv2/"; }},
            {"appMiscPingRequestWithResult()", [](O o) { R::appMiscPingRequestWithResult(intoAnswer(o)); },
             [](const Outcome& o) { return answerText(o, "message") == "pong"; }},
            {"regTokenRequestWithResult(token)", [](O o) { R::regTokenRequestWithResult(intoAnswer(o), "0a1bff"); }, answerCode},
            {"firstJumpPageRequestWithResult()", [](O o) { R::firstJumpPageRequestWithResult(into<KMSplashModel>(o)); },
             [](const Outcome& o) { return modelIn<KMSplashModel>(o)->jumpId == "J1"; }},
            {"statisJumpPageRequestWithResult(jumpId, display, click, skip)",
             [](O o) { R::statisJumpPageRequestWithResult(intoAnswer(o), "J1", 1, 0, 1); }, answerCode},
            {"bannerRequestWithResult()", [](O o) { R::bannerRequestWithResult(into<KMBannerModel>(o)); },
             [](const Outcome& o) { return modelIn<KMBannerModel>(o)->banner.size() == 2; }},
            {"cityListRequestWithResult()", [](O o) { R::cityListRequestWithResult(into<KMCityListModel>(o)); },
             [](const Outcome& o) {
                 const auto model = modelIn<KMCityListModel>(o);
                 // The list must hold two cities and must name 上海 as the user's current one.
                 return model->city_list.size() == 2 && model->mycity && model->mycity->name == "上海";
             }},
            {"vCodeRequestWithResult(mobile, type, originMobile)",
             [](O o) { R::vCodeRequestWithResult(into<KMVcodeLoginModel>(o), kMobile, 0, std::nullopt); },
             [](const Outcome& o) { return modelIn<KMVcodeLoginModel>(o)->ttl > 0; }},
            {"loginRequestWithResult(mobile, code)",
             [this](O o) { R::loginRequestWithResult(into<KMUserProfileModel>(o), kMobile, server->lastCode()); },
             [profile](const Outcome&) { return profile()->mobile == "138****8000"; }},
            {"vCodeRequestWithResult(mobile, excode)",
             [](O o) { R::vCodeRequestWithResult(intoAnswer(o), "13700137000", 1); }, answerCode},
            {"userProfileRequestWithResult()", [](O o) { R::userProfileRequestWithResult(into<KMUserProfileModel>(o)); },
             [profile](const Outcome&) { return profile()->userCarArray.size() == 1; }},
            {"fixUserInformationRequestWithResult(userName, userGender, userAgeGroup)",
             [](O o) { R::fixUserInformationRequestWithResult(into<KMUserProfileModel>(o), "张三", 1, "80后"); },
             [profile](const Outcome&) { return profile()->name == "张三" && profile()->age_group == "80后"; }},
            {"changeUserMobileRequestWithResult(moblie, newMobile, code)",
             [this](O o) {
                 // The code is fetched inside the call, right before the change, so it is the one
                 // issued for the new number.
                 const std::string code = codeFor("13600136000");
                 R::changeUserMobileRequestWithResult(into<KMUserProfileModel>(o), kMobile, "13600136000", code);
             },
             [profile](const Outcome&) { return profile()->mobile == "136****6000"; }},
            {"changeUserMobileNotLoginRequestWithResult(moblie, plate, color, brand, washAddress, reason, newMobile, "
             "drivingBookPic, consumePrice, consumeMonth, consumePayType)",
             [](O o) {
                 R::changeUserMobileNotLoginRequestWithResult(intoAnswer(o), "13500135000", "沪B88888", "黑色", "大众",
                                                              "人民广场", "旧号码停用", "13400134000",
                                                              KMImageValue(endpointtest::picture()), "29", "1", "2");
             },
             answerCode},
            {"carListRequestWithResult(orderby)", [](O o) { R::carListRequestWithResult(into<KMUserProfileModel>(o), 1); },
             [profile](const Outcome&) { return profile()->userCarArray.size() == 1; }},
            {"carModelsRequestWithResult()", [](O o) { R::carModelsRequestWithResult(intoAnswer(o)); },
             [](const Outcome& o) { return o.answer && o.answer->at("models").as_array().size() == 3; }},
            {"carDetailRequestWithResult(carid)",
             [this](O o) { R::carDetailRequestWithResult(into<KMUserCarModel>(o), ids.car); },
             [](const Outcome& o) { return modelIn<KMUserCarModel>(o)->plate == "沪A12345"; }},
            {"addUserCarRequestWithResult(carid, carmodelid, color, plate, carImage, withName, name, gender, ageGroup)",
             [](O o) {
                 R::addUserCarRequestWithResult(into<KMUserProfileModel>(o), -1, 302, "红色", "沪C00001",
                                                KMImageValue(endpointtest::picture()), 1, "李四", 0, "90后");
             },
             [profile](const Outcome&) {
                 // The second car must appear last, and its picture must come back as an address
                 // beginning with "http"; rfind at 0 is a prefix test.
                 return profile()->userCarArray.size() == 2 && profile()->userCarArray.back()->pic->rfind("http", 0) == 0;
             }},
            {"deleteCarRequestWithResult(carid)",
             [profile](O o) {
                 // Deletes the last car, which is the one the row above added, leaving the user
                 // with one car again.
                 R::deleteCarRequestWithResult(intoAnswer(o), std::stoll(profile()->userCarArray.back()->carId.value_or("0")));
             },
             answerCode},
            // Ordering.
            {"preOrderRequestWithResult(location, valueaddtype, couponId, carId, discount, useCash)",
             [this](O o) {
                 // Asks for an estimate at the city point, for the saved car, with cash use on and
                 // no coupon or discount chosen.
                 R::preOrderRequestWithResult(into<KMPreOrderModel>(o), kHere, "1", std::nullopt, std::to_string(ids.car),
                                              std::nullopt, true);
             },
             [](const Outcome& o) {
                 // model is dereferenced without a null check, so a decoded answer of another type
                 // would fail here rather than read false.
                 const auto model = modelIn<KMPreOrderModel>(o);
                 // Inside the area no stop notice comes; the wash offers the new user's coupon.
                 return model->region_code == "310100" && model->washCar && model->valueAddeds.size() == 2 &&
                        !model->stopDescription && !model->washCar->itemArray.empty() &&
                        model->washCar->itemArray.front()->coupon;
             }},
            {"couponListRequestWithResult(typeId)", [](O o) { R::couponListRequestWithResult(into<KMCouponListModel>(o), std::nullopt); },
             [](const Outcome& o) { return modelIn<KMCouponListModel>(o)->coupons.size() == 1; }},
            {"discountListRequestWithResult(typeId, expire)",
             [](O o) { R::discountListRequestWithResult(into<KMDiscountListModel>(o), "1", false); },
             [](const Outcome& o) { return modelIn<KMDiscountListModel>(o)->discounts.size() == 1; }},
            {"addOrderRequestWithResult(orderInfo)",
             [this](O o) {
                 // Places a fourth order, this one with a photo and one value-add. The order-list
                 // row later counts it.
                 KMAddOrder info;
                 info.order_lat = kCityLat;
                 info.order_lon = kCityLon;
                 info.carId = std::to_string(ids.car);
                 info.regionCode = "310100";
                 info.address = "徐家汇";
                 info.photos = {endpointtest::picture()};
                 info.valueadds = {"11"};
                 R::addOrderRequestWithResult(into<KMOrderAddModel>(o), info);
             },
             [](const Outcome& o) {
                 const auto model = modelIn<KMOrderAddModel>(o);
                 // The single photo must come back in picList, and the pay detail must carry the
                 // sandbox's price for this order.
                 return model->order && model->order->picList.size() == 1 && model->pay_detail &&
                        model->pay_detail->price == "79.00";
             }},
            {"reserveOrderPreorderRequestWithResult(location, carId)",
             [](O o) { R::reserveOrderPreorderRequestWithResult(into<KMReserveProOrderModel>(o), kHere, std::nullopt); },
             [](const Outcome& o) { return modelIn<KMReserveProOrderModel>(o)->vasArray.size() == 3; }},
            {"reserveOrderTimePriceRequestWithResult(location, carId, vaId, discount)",
             [this](O o) {
                 R::reserveOrderTimePriceRequestWithResult(into<KMReserveOrderTimeModel>(o), kHere, std::to_string(ids.car),
                                                           "11", std::nullopt);
             },
             [](const Outcome& o) {
                 const auto model = modelIn<KMReserveOrderTimeModel>(o);
                 // Needs all three time pairs, and both a default pair and the value-add must be
                 // present.
                 return model->time_pairs.size() == 3 && model->default_time_pair && model->va;
             }},
            {"reserveOrderPlaceRequestWithResult(orderInfo)",
             [this, soon](O o) {
                 // The reservation is the fifth order placed in this test; the order-list row
                 // counts it too.
                 KMAddOrder info;
                 info.order_lat = kCityLat;
                 info.order_lon = kCityLon;
                 info.carId = std::to_string(ids.car);
                 info.vaid = "12";
                 info.discountid = "";
                 info.starttime = soon;
                 info.endtime = soon + 3600;
                 info.address = "徐家汇";
                 info.referral_code = "";
                 R::reserveOrderPlaceRequestWithResult(into<KMOrderAddModel>(o), info);
             },
             [](const Outcome& o) {
                 const auto model = modelIn<KMOrderAddModel>(o);
                 // The placed reservation must come back with the type and state codes the sandbox
                 // gives reservations.
                 return model->order && model->order->orderType == 20 && model->order->stateCode == 20;
             }},
            {"userMarketingRequestWithResult(page, carId, location, timeout)",
             [this](O o) { R::userMarketingRequestWithResult(into<KMMarketingModel>(o), 1, std::to_string(ids.car), kHere, 5); },
             [](const Outcome& o) { return modelIn<KMMarketingModel>(o)->marketingid == "M1"; }},
            {"marketingUseRequestWithResult(page, carId, location, marketingid)",
             [this](O o) { R::marketingUseRequestWithResult(into<KMMarketingUseModel>(o), 1, std::to_string(ids.car), kHere, "M1"); },
             [](const Outcome& o) { return modelIn<KMMarketingUseModel>(o)->actions.size() == 1; }},
            {"marketingDiscareRequestWithResult(page, carId, location, marketingid)",
             [this](O o) { R::marketingDiscareRequestWithResult(intoAnswer(o), 1, std::to_string(ids.car), kHere, "M1"); },
             answerCode},
            {"marketingShowRequestWithResult(page, location)",
             [](O o) { R::marketingShowRequestWithResult(intoAnswer(o), 1, kHere); }, answerCode},
            // Placed orders.
            {"orderListRequestWithResult(page)", [](O o) { R::orderListRequestWithResult(into<KMOrderInfoGroupModel>(o), 1); },
             [](const Outcome& o) {
                 // Five orders: three from prepare, one from the addOrder row and one from the
                 // reservation row. Every one used ids.car, so the last entry carries that car's
                 // plate.
                 const auto model = modelIn<KMOrderInfoGroupModel>(o);
                 return model->orders.size() == 5 && model->orders.back()->plate == "沪A12345";
             }},
            {"orderDetailRequestWithResult(orderId)", [order](O o) { R::orderDetailRequestWithResult(into<KMOrderDetailModel>(o), order); },
             [](const Outcome& o) {
                 const auto model = modelIn<KMOrderDetailModel>(o);
                 // ids.order has not been advanced, so its detail must show the state the sandbox
                 // gives a new, unpaid order, with exactly one entry in its state list.
                 return model->stateCode == 20 && model->car && model->stateList.size() == 1;
             }},
            {"cancelOrderRequestWithResult(orderId, reason)",
             [this](O o) { R::cancelOrderRequestWithResult(intoAnswer(o), std::to_string(ids.cancelled), "下错单了"); }, answerCode},
            {"reserveOrderRefundRequestWithResult(orderId)",
             [order](O o) { R::reserveOrderRefundRequestWithResult(intoAnswer(o), order); },
             [](const Outcome& o) { return answerText(o, "refund_rate") == "0"; }},
            {"remindOrderRequestWithResult(orderId)", [order](O o) { R::remindOrderRequestWithResult(intoAnswer(o), order); }, answerCode},
            {"orderWithoutRatingRequestWithResult()", [](O o) { R::orderWithoutRatingRequestWithResult(intoAnswer(o)); },
             [this](const Outcome& o) { return answerText(o, "orderid") == std::to_string(ids.finished); }},
            {"complaintRequestWithResult(orderid, rating, comment, commentPics, complaintDesc)",
             [this](O o) {
                 // Complains about the finished order, which the row before has just reported as
                 // unrated.
                 R::complaintRequestWithResult(intoAnswer(o), ids.finished, 4, "洗得干净", {KMImageValue(endpointtest::picture())},
                                               "技师迟到");
             },
             answerCode},
            {"orderShareSuccessWithResult(orderNum)", [this](O o) { R::orderShareSuccessWithResult(intoAnswer(o), ids.ordernum); },
             answerCode},
            // Payment and chat.
            {"onlinePayWithOrderRequestWithResult(orderId, payPlatform, UseDespoitMoney, UseWallet)",
             [this](O o) { R::onlinePayWithOrderRequestWithResult(into<KMOrderAddModel>(o), ids.order, 1, false, false); },
             [](const Outcome& o) {
                 const auto model = modelIn<KMOrderAddModel>(o);
                 // The payment summary is read as raw JSON, and its platform field must be "ali"
                 // for this request.
                 return model->paySumInfo && model->paySumInfo->at("platform") == "ali";
             }},
            {"onlinePayUseDespoitMoneyWithOrderRequestWithResult(orderId, UseWallet)",
             [this](O o) { R::onlinePayUseDespoitMoneyWithOrderRequestWithResult(into<KMOrderDetailModel>(o), ids.order, false); },
             [](const Outcome& o) { return modelIn<KMOrderDetailModel>(o)->stateCode == 30; }},
            {"orderPayDetailRequestWithResult(orderId)",
             [this](O o) { R::orderPayDetailRequestWithResult(into<KMOrderAddModel>(o), ids.order); },
             [this](const Outcome& o) {
                 const auto model = modelIn<KMOrderAddModel>(o);
                 // The pay detail must belong to the order that was asked about.
                 return model->pay_detail && model->pay_detail->orderid == ids.order;
             }},
            {"orderValueaddPayDetailRequestWithResult(orderId, autoDiscount)",
             [order](O o) { R::orderValueaddPayDetailRequestWithResult(into<KMProValueaddSelectDiscountModel>(o), order, true); },
             [order](const Outcome& o) { return modelIn<KMProValueaddSelectDiscountModel>(o)->orderid == order; }},
            {"valueaddPaySelectDiscountsRequestWithResult(orderid, discounts)",
             [order](O o) { R::valueaddPaySelectDiscountsRequestWithResult(into<KMProValueaddSelectDiscountModel>(o), order, {}); },
             [order](const Outcome& o) { return modelIn<KMProValueaddSelectDiscountModel>(o)->orderid == order; }},
            {"orderValueaddPayCancelRequestWithResult(orderId)",
             [order](O o) { R::orderValueaddPayCancelRequestWithResult(intoAnswer(o), order); }, answerCode},
            {"orderIsPayedRequestWithResult(orderId, valueAddsId)",
             [order](O o) { R::orderIsPayedRequestWithResult(intoAnswer(o), order, std::nullopt); },
             [](const Outcome& o) { return answerText(o, "result") == "1"; }},
            {"startConvRequestWithResult(params, resetToken)",
             [](O o) { R::startConvRequestWithResult(intoAnswer(o), "profile_center", false); },
             [](const Outcome& o) { return !answerText(o, "token").empty() && answerText(o, "group_id") == "cs-1"; }},
            {"leaveConvRequestWithResult()", [](O o) { R::leaveConvRequestWithResult(intoAnswer(o)); }, answerCode},
            {"closeConvRequestWithResult()", [](O o) { R::closeConvRequestWithResult(intoAnswer(o)); }, answerCode},
            {"requireConvRequestWithResult()", [](O o) { R::requireConvRequestWithResult(intoAnswer(o)); }, answerCode},
            {"logoutRequestWithResult()", [](O o) { R::logoutRequestWithResult(intoAnswer(o)); }, answerCode},
        };
    }
};

TEST_F(SandboxEndpointsTest, EveryDocumentedEndpointAnswersWithWhatItsModelDecodes) {
    // A null server means the sandbox did not start, and nothing below could run.
    ASSERT_TRUE(server);
    prepare();
    // prepare's ASSERTs return only from prepare, so this check is what stops the test after a
    // failed preparation.
    if (HasFatalFailure()) return;
    std::set<std::string> called;
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.endpoint);
        // The name is recorded before the call, so a row that got no answer still counts as called
        // in the comparison below.
        called.insert(row.endpoint);
        auto outcome = std::make_shared<Outcome>();
        row.call(outcome);
        // When answered rejects the outcome, the row's error-code check and filled check are
        // skipped.
        if (!answered(outcome)) continue;
        EXPECT_EQ(outcome->error.errorCode, 0) << outcome->error.errorMessage;
        EXPECT_TRUE(row.filled(*outcome)) << "the answer did not fill what the model reads";
    }
    // Fails on a documented endpoint that has no row, on a row the document lacks, and on any
    // spelling difference in a name.
    EXPECT_EQ(called, documentedEndpoints()) << "every row of docs/endpoints.md, and only those, is called";

    // Logged out, the session cookie no longer names a user.
    auto after = std::make_shared<Outcome>();
    // This runs after the logout row, with the same session cookie.
    R::userProfileRequestWithResult(into<KMUserProfileModel>(after));
    ASSERT_TRUE(answered(after));
    // After logout, the profile request must fail with this specific error code instead of 0.
    EXPECT_EQ(after->error.errorCode, 60001);
}

// prepare is not called here, so the estimates are requested with no one logged in and with only a
// location given.
TEST_F(SandboxEndpointsTest, OnlyAnEstimateOutsideTheServiceAreasCarriesAStopNotice) {
    ASSERT_TRUE(server);
    struct Case { const char* name; device::Coordinate at; std::optional<std::string> stop; };
    // The inside case expects no notice at all; the point at sea expects exactly this notice text.
    const Case cases[] = {{"inside", kHere, std::nullopt}, {"far out at sea", {20.0, 140.0}, "当前位置不在服务范围内"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto estimate = std::make_shared<Outcome>();
        R::preOrderRequestWithResult(into<KMPreOrderModel>(estimate), c.at, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, false);
        ASSERT_TRUE(answered(estimate));
        ASSERT_EQ(estimate->error.errorCode, 0) << estimate->error.errorMessage;
        // The values compare as optionals: nullopt must match an absent notice, and the text must
        // match exactly.
        EXPECT_EQ(modelIn<KMPreOrderModel>(*estimate)->stopDescription, c.stop);
    }
}

}  // namespace
}  // namespace sandboxtest
