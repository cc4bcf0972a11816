// Endpoints of the account: verification codes, log-in and log-out, the profile and the
// phone-number change.
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/KMVcodeLoginModel.h"
#include "KMKit/Network/KMEndpointCall.h"

using namespace KMEndpointCall;

// Sends a verification code by POST and decodes the answer into a freshModel KMVcodeLoginModel. A
// type of 0 leaves the type field out, so the request carries mobile and, if given, origin_mobile.
std::shared_ptr<net::Operation> KMBFRequest::vCodeRequestWithResult(ModelResultBlock<KMVcodeLoginModel> result,
                                                                    const std::string& mobile, std::int64_t type,
                                                                    const Text& originMobile) {
    KMRequestParams params;
    params.add("mobile", mobile);
    if (type != 0) params.add("type", type);
    params.addIfGiven("origin_mobile", originMobile);
    return decoded(kPost, "third_party/api/vcode/send", params, std::move(result), freshModel<KMVcodeLoginModel>());
}

// This overload uses GET on send_yy with mobile and excode in that order, and reports through a
// plain ResultBlock with no model to decode into.
std::shared_ptr<net::Operation> KMBFRequest::vCodeRequestWithResult(ResultBlock result, const Text& mobile,
                                                                    std::int64_t excode) {
    return answer(kGet, "third_party/api/vcode/send_yy",
                  KMRequestParams().addInOrder({{"mobile", KMRequestParams::given(mobile)}, {"excode", excode}}),
                  std::move(result));
}

// Validates the code for a mobile. Success decodes into sharedModel<KMUserProfileModel>, the same
// target used by the profile, profile-change, phone-change and car-list calls.
std::shared_ptr<net::Operation> KMBFRequest::loginRequestWithResult(ModelResultBlock<KMUserProfileModel> result,
                                                                    const Text& mobile, const Text& code) {
    return decoded(kPost, "third_party/api/vcode/validate",
                   KMRequestParams().addInOrder(
                       {{"mobile", KMRequestParams::given(mobile)}, {"vc", KMRequestParams::given(code)}}),
                   std::move(result), sharedModel<KMUserProfileModel>());
}

// Sends no fields of its own and passes no model, so no profile model is touched by this call.
std::shared_ptr<net::Operation> KMBFRequest::logoutRequestWithResult(ResultBlock result) {
    return answer(kGet, "third_party/api/user/logout", {}, std::move(result));
}

std::shared_ptr<net::Operation> KMBFRequest::userProfileRequestWithResult(ModelResultBlock<KMUserProfileModel> result) {
    return decoded(kPost, "third_party/api/user/profile", {}, std::move(result), sharedModel<KMUserProfileModel>());
}

// Name, gender and age group are always sent, so empty strings go out as empty fields.
std::shared_ptr<net::Operation> KMBFRequest::fixUserInformationRequestWithResult(
    ModelResultBlock<KMUserProfileModel> result, const std::string& userName, std::int64_t userGender,
    const std::string& userAgeGroup) {
    return decoded(kGet, "third_party/api/user/profile_modify",
                   KMRequestParams()
                       .add("name", userName)
                       .add("gender", userGender)
                       .add("age_group", userAgeGroup),
                   std::move(result), sharedModel<KMUserProfileModel>());
}

// The parameter moblie is the current number and goes out as origin_mobile, ahead of new_mobile
// and the code vc.
std::shared_ptr<net::Operation> KMBFRequest::changeUserMobileRequestWithResult(
    ModelResultBlock<KMUserProfileModel> result, const Text& moblie, const Text& newMobile, const Text& code) {
    return decoded(kGet, "third_party/api/modify/mobile/authed",
                   KMRequestParams().addInOrder({{"origin_mobile", KMRequestParams::given(moblie)},
                                                 {"new_mobile", KMRequestParams::given(newMobile)},
                                                 {"vc", KMRequestParams::given(code)}}),
                   std::move(result), sharedModel<KMUserProfileModel>());
}

// Used without a session: the user backs the change with car, wash and spending details. Every
// text field is sent as given, even when empty.
std::shared_ptr<net::Operation> KMBFRequest::changeUserMobileNotLoginRequestWithResult(
    ResultBlock result, const std::string& moblie, const std::string& plate, const std::string& color,
    const std::string& brand, const std::string& washAddress, const std::string& reason, const std::string& newMobile,
    const std::optional<KMImageValue>& drivingBookPic, const std::string& consumePrice,
    const std::string& consumeMonth, const std::string& consumePayType) {
    KMImages images;
    // The driving-book picture becomes the part driving_book_pic only when given; otherwise the
    // request has no image parts.
    if (drivingBookPic) images.emplace("driving_book_pic", *drivingBookPic);
    return answer(kPost, "third_party/api/modify/mobile/no/auth",
                  KMRequestParams()
                      .add("origin_mobile", moblie)
                      .add("plate", plate)
                      .add("color", color)
                      .add("brand", brand)
                      .add("wash_address", washAddress)
                      .add("reason", reason)
                      .add("new_mobile", newMobile)
                      .add("consume_price", consumePrice)
                      .add("consume_month_code", consumeMonth)
                      .add("consume_paytype", consumePayType),
                  std::move(result), images);
}
