#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "KMKit/IResponseModel.h"
#include "KMKit/Network/KMRequestError.h"
#include "KMKit/Network/KMResponseData.h"

namespace net {
class Operation;
class Session;
}  // namespace net
namespace ui {
class Image;
}  // namespace ui
namespace device {
struct Coordinate;
}  // namespace device

// Endpoint argument and answer types (endpoint declarations below).
class KMAddOrder;
class KMAppInitModel;
class KMBannerModel;
class KMCityListModel;
class KMCouponListModel;
class KMDiscountListModel;
class KMMarketingModel;
class KMMarketingUseModel;
class KMOrderAddModel;
class KMOrderDetailModel;
class KMOrderInfoGroupModel;
class KMPreOrderModel;
class KMProValueaddSelectDiscountModel;
class KMReserveOrderTimeModel;
class KMReserveProOrderModel;
class KMSplashModel;
class KMUserCarModel;
class KMUserProfileModel;
class KMVcodeLoginModel;

// A form part of a POST: an image (sent as JPEG) or the URL of a local file.
using KMImageValue = std::variant<std::shared_ptr<ui::Image>, std::string>;
// Part names in natural order, so that numbered parts go on the wire as pic1, pic2, ..., pic10.
struct KMPartNameOrder {
    bool operator()(std::string_view left, std::string_view right) const;
};
using KMImages = std::map<std::string, KMImageValue, KMPartNameOrder>;

// The API client: every server call goes through requestWithParams, which adds the common
// envelope, sends a GET with a query or a multipart POST through the shared session, turns the
// flat JSON answer into a KMRequestError and, when asked, into a model, and calls the result
// block on the UI thread at most once. Class methods only; UI thread only.
class KMBFRequest {
public:
    using ResultBlock = std::function<void(std::shared_ptr<net::Operation> operation, const KMRequestError& error,
                                           const KMResponseData& data)>;
    using DecodeBlock = std::function<std::shared_ptr<IResponseModel>()>;
    template <class Model>
    using ModelResultBlock = std::function<void(std::shared_ptr<net::Operation> operation, const KMRequestError& error,
                                                std::shared_ptr<Model> model)>;

    KMBFRequest() = delete;

    // The shared session. recreate: replace it with one for the active host of
    // KMServerAddressModel; otherwise create it on first use with the production base URL.
    static std::shared_ptr<net::Session> sharedRequestManager(bool recreate = false);

    // The generic request. `relativePath` is resolved against the session's base URL (an
    // absolute URL is used as it is); images are sent by POST only, encoded (and files read)
    // on the background queue before the request goes out, in the order of their names;
    // `timeout` in seconds from this call, 0 for none. The result block receives the operation (none after a time-out), the status
    // and the data. Returns the started operation, which the caller may cancel.
    static std::shared_ptr<net::Operation> requestWithParams(const boost::json::object& params, const KMImages& images,
                                                             const std::string& relativePath, bool isPostMethod,
                                                             ResultBlock result, DecodeBlock decode,
                                                             std::uint64_t timeout = 0);

    // A call that has no address to go to: nothing is sent, and the result block gets
    // -1 "网络错误" through the run loop, as after a transport failure. requestWithParams
    // ends this way when its path resolves to no URL.
    static std::shared_ptr<net::Operation> failedRequestWithResult(ResultBlock result);

    // The generic request for a call whose answer fills a model of a known type: the result
    // block receives that model (none on failures and time-outs) without casts.
    template <class Model>
    static std::shared_ptr<net::Operation> requestModelWithParams(const boost::json::object& params, const KMImages& images,
                                                                  const std::string& relativePath, bool isPostMethod,
                                                                  ModelResultBlock<Model> result,
                                                                  std::function<std::shared_ptr<Model>()> decode,
                                                                  std::uint64_t timeout = 0) {
        static_assert(std::is_base_of_v<IResponseModel, Model>, "a decoded model implements IResponseModel");
        auto target = std::make_shared<std::shared_ptr<Model>>();
        ResultBlock untyped;
        if (result) {
            untyped = [result = std::move(result), target](std::shared_ptr<net::Operation> operation,
                                                           const KMRequestError& error, const KMResponseData&) {
                result(std::move(operation), error, *target);
            };
        }
        DecodeBlock decodeInto = [decode = std::move(decode), target]() -> std::shared_ptr<IResponseModel> {
            *target = decode ? decode() : nullptr;
            return *target;
        };
        return requestWithParams(params, images, relativePath, isPostMethod, std::move(untyped),
                                 std::move(decodeInto), timeout);
    }
    // ---- Endpoints: one class method per server call, defined in KMBFRequest+<Area>.cpp. ----
    // Each takes its result block first, sends its own parameters (absent texts are left out
    // unless noted) and returns the started operation. docs/endpoints.md lists them.
    using Text = std::optional<std::string>;

    // Start-up, banners and cities.
    static std::shared_ptr<net::Operation> appInitRequestWithResult(ModelResultBlock<KMAppInitModel> result);
    // Always the production host over https (or the api_base_url setting), whatever host is
    // active; fails at once when the api_host setting is no usable host.
    static std::shared_ptr<net::Operation> appMiscPingRequestWithResult(ResultBlock result);
    static std::shared_ptr<net::Operation> regTokenRequestWithResult(ResultBlock result, const std::string& token);
    static std::shared_ptr<net::Operation> firstJumpPageRequestWithResult(ModelResultBlock<KMSplashModel> result);
    static std::shared_ptr<net::Operation> statisJumpPageRequestWithResult(ResultBlock result, const std::string& jumpId,
                                                                           std::int64_t display, std::int64_t click,
                                                                           std::int64_t skip);
    static std::shared_ptr<net::Operation> bannerRequestWithResult(ModelResultBlock<KMBannerModel> result);
    static std::shared_ptr<net::Operation> cityListRequestWithResult(ModelResultBlock<KMCityListModel> result);

    // Account. The calls that answer with the profile fill the shared KMUserProfileModel.
    static std::shared_ptr<net::Operation> vCodeRequestWithResult(ModelResultBlock<KMVcodeLoginModel> result,
                                                                  const std::string& mobile, std::int64_t type,
                                                                  const Text& originMobile);
    static std::shared_ptr<net::Operation> vCodeRequestWithResult(ResultBlock result, const Text& mobile,
                                                                  std::int64_t excode);
    static std::shared_ptr<net::Operation> loginRequestWithResult(ModelResultBlock<KMUserProfileModel> result,
                                                                  const Text& mobile, const Text& code);
    static std::shared_ptr<net::Operation> logoutRequestWithResult(ResultBlock result);
    static std::shared_ptr<net::Operation> userProfileRequestWithResult(ModelResultBlock<KMUserProfileModel> result);
    static std::shared_ptr<net::Operation> fixUserInformationRequestWithResult(
        ModelResultBlock<KMUserProfileModel> result, const std::string& userName, std::int64_t userGender,
        const std::string& userAgeGroup);
    static std::shared_ptr<net::Operation> changeUserMobileRequestWithResult(ModelResultBlock<KMUserProfileModel> result,
                                                                             const Text& moblie, const Text& newMobile,
                                                                             const Text& code);
    static std::shared_ptr<net::Operation> changeUserMobileNotLoginRequestWithResult(
        ResultBlock result, const std::string& moblie, const std::string& plate, const std::string& color,
        const std::string& brand, const std::string& washAddress, const std::string& reason,
        const std::string& newMobile, const std::optional<KMImageValue>& drivingBookPic,
        const std::string& consumePrice, const std::string& consumeMonth, const std::string& consumePayType);

    // Cars.
    static std::shared_ptr<net::Operation> carListRequestWithResult(ModelResultBlock<KMUserProfileModel> result,
                                                                    std::int64_t orderby);
    static std::shared_ptr<net::Operation> carModelsRequestWithResult(ResultBlock result);
    static std::shared_ptr<net::Operation> carDetailRequestWithResult(ModelResultBlock<KMUserCarModel> result,
                                                                      std::int64_t carid);
    // name, gender and ageGroup are sent only when withName is 1.
    static std::shared_ptr<net::Operation> addUserCarRequestWithResult(
        ModelResultBlock<KMUserProfileModel> result, std::int64_t carid, std::int32_t carmodelid,
        const std::string& color, const std::string& plate, const std::optional<KMImageValue>& carImage,
        std::int64_t withName, const Text& name, std::int64_t gender, const Text& ageGroup);
    static std::shared_ptr<net::Operation> deleteCarRequestWithResult(ResultBlock result, std::int64_t carid);

    // Ordering: estimates, coupons and discounts, placing orders and reservations.
    static std::shared_ptr<net::Operation> preOrderRequestWithResult(ModelResultBlock<KMPreOrderModel> result,
                                                                     const device::Coordinate& location,
                                                                     const Text& valueaddtype, const Text& couponId,
                                                                     const Text& carId, const Text& discount,
                                                                     bool useCash);
    static std::shared_ptr<net::Operation> couponListRequestWithResult(ModelResultBlock<KMCouponListModel> result,
                                                                       const Text& typeId);
    static std::shared_ptr<net::Operation> discountListRequestWithResult(ModelResultBlock<KMDiscountListModel> result,
                                                                         const std::string& typeId, bool expire);
    static std::shared_ptr<net::Operation> addOrderRequestWithResult(ModelResultBlock<KMOrderAddModel> result,
                                                                     const KMAddOrder& orderInfo);
    // carId, and vaId below, go as the empty text when not given.
    static std::shared_ptr<net::Operation> reserveOrderPreorderRequestWithResult(
        ModelResultBlock<KMReserveProOrderModel> result, const device::Coordinate& location, const Text& carId);
    static std::shared_ptr<net::Operation> reserveOrderTimePriceRequestWithResult(
        ModelResultBlock<KMReserveOrderTimeModel> result, const device::Coordinate& location, const Text& carId,
        const Text& vaId, const Text& discount);
    static std::shared_ptr<net::Operation> reserveOrderPlaceRequestWithResult(ModelResultBlock<KMOrderAddModel> result,
                                                                              const KMAddOrder& orderInfo);

    // Marketing offers; positions go truncated to five decimals. The offer call gives up
    // after `timeout` seconds (the start-up configuration's marketing_req_time).
    static std::shared_ptr<net::Operation> userMarketingRequestWithResult(ModelResultBlock<KMMarketingModel> result,
                                                                          std::int64_t page, const Text& carId,
                                                                          const device::Coordinate& location,
                                                                          std::uint64_t timeout);
    static std::shared_ptr<net::Operation> marketingUseRequestWithResult(ModelResultBlock<KMMarketingUseModel> result,
                                                                         std::int64_t page, const std::string& carId,
                                                                         const device::Coordinate& location,
                                                                         const std::string& marketingid);
    static std::shared_ptr<net::Operation> marketingDiscareRequestWithResult(ResultBlock result, std::int64_t page,
                                                                             const std::string& carId,
                                                                             const device::Coordinate& location,
                                                                             const std::string& marketingid);
    static std::shared_ptr<net::Operation> marketingShowRequestWithResult(ResultBlock result, std::int64_t page,
                                                                          const device::Coordinate& location);

    // Placed orders.
    static std::shared_ptr<net::Operation> orderListRequestWithResult(ModelResultBlock<KMOrderInfoGroupModel> result,
                                                                      std::int32_t page);
    static std::shared_ptr<net::Operation> orderDetailRequestWithResult(ModelResultBlock<KMOrderDetailModel> result,
                                                                        const std::string& orderId);
    static std::shared_ptr<net::Operation> cancelOrderRequestWithResult(ResultBlock result, const std::string& orderId,
                                                                        const std::string& reason);
    static std::shared_ptr<net::Operation> reserveOrderRefundRequestWithResult(ResultBlock result, const Text& orderId);
    static std::shared_ptr<net::Operation> remindOrderRequestWithResult(ResultBlock result, const Text& orderId);
    static std::shared_ptr<net::Operation> orderWithoutRatingRequestWithResult(ResultBlock result);
    // The pictures go as the parts comment_pic1, comment_pic2, ...
    static std::shared_ptr<net::Operation> complaintRequestWithResult(ResultBlock result, std::int64_t orderid,
                                                                      std::int64_t rating, const std::string& comment,
                                                                      const std::vector<KMImageValue>& commentPics,
                                                                      const Text& complaintDesc);
    static std::shared_ptr<net::Operation> orderShareSuccessWithResult(ResultBlock result, const Text& orderNum);

    // Payment of orders and added services.
    static std::shared_ptr<net::Operation> onlinePayWithOrderRequestWithResult(ModelResultBlock<KMOrderAddModel> result,
                                                                               std::int64_t orderId,
                                                                               std::int64_t payPlatform,
                                                                               bool UseDespoitMoney, bool UseWallet);
    static std::shared_ptr<net::Operation> onlinePayUseDespoitMoneyWithOrderRequestWithResult(
        ModelResultBlock<KMOrderDetailModel> result, std::int64_t orderId, bool UseWallet);
    static std::shared_ptr<net::Operation> orderPayDetailRequestWithResult(ModelResultBlock<KMOrderAddModel> result,
                                                                           std::int64_t orderId);
    static std::shared_ptr<net::Operation> orderValueaddPayDetailRequestWithResult(
        ModelResultBlock<KMProValueaddSelectDiscountModel> result, const Text& orderId, bool autoDiscount);
    static std::shared_ptr<net::Operation> valueaddPaySelectDiscountsRequestWithResult(
        ModelResultBlock<KMProValueaddSelectDiscountModel> result, const std::string& orderid,
        const std::vector<std::string>& discounts);
    static std::shared_ptr<net::Operation> orderValueaddPayCancelRequestWithResult(ResultBlock result,
                                                                                   const Text& orderId);
    static std::shared_ptr<net::Operation> orderIsPayedRequestWithResult(ResultBlock result, const std::string& orderId,
                                                                         const Text& valueAddsId);

    // The customer-service conversation.
    static std::shared_ptr<net::Operation> startConvRequestWithResult(ResultBlock result, const Text& params,
                                                                      bool resetToken);
    static std::shared_ptr<net::Operation> leaveConvRequestWithResult(ResultBlock result);
    static std::shared_ptr<net::Operation> closeConvRequestWithResult(ResultBlock result);
    static std::shared_ptr<net::Operation> requireConvRequestWithResult(ResultBlock result);
    // ---- End of endpoints. ----
};
