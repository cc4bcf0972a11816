// Endpoints of start-up: configuration, reachability ping, push token, start-up picture and
// its statistics, banners, cities.
#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMBannerModel.h"
#include "KMKit/KMCityListModel.h"
#include "KMKit/KMSplashModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMKit/Network/KMEndpointCall.h"

using namespace KMEndpointCall;

namespace {

// The platform number of the push token; the same value as the envelope's "ostype".
constexpr std::int64_t kTokenPlatform = 2;

}  // namespace

std::shared_ptr<net::Operation> KMBFRequest::appInitRequestWithResult(ModelResultBlock<KMAppInitModel> result) {
    return decoded(kGet, "app/init", {}, std::move(result), sharedModel<KMAppInitModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::appMiscPingRequestWithResult(ResultBlock result) {
    // The production base over https, whatever host is active; a configured base URL (a test,
    // staging or sandbox server) takes its place, so a run with nothing outside still pings.
    // A production host that is no host never becomes a relative path: that would ping the
    // active test host instead.
    const std::string base = KMAPISettings::productionBaseURL();
    if (base.empty()) return KMBFRequest::failedRequestWithResult(std::move(result));
    return answer(kGet, base + "misc/ping", {}, std::move(result));
}

std::shared_ptr<net::Operation> KMBFRequest::regTokenRequestWithResult(ResultBlock result, const std::string& token) {
    return answer(kGet, "user/bind/token", KMRequestParams().add("token", token).add("platform", kTokenPlatform),
                  std::move(result));
}

std::shared_ptr<net::Operation> KMBFRequest::firstJumpPageRequestWithResult(ModelResultBlock<KMSplashModel> result) {
    return decoded(kGet, "app/first_jump_page", {}, std::move(result), freshModel<KMSplashModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::statisJumpPageRequestWithResult(ResultBlock result, const std::string& jumpId,
                                                                             std::int64_t display, std::int64_t click,
                                                                             std::int64_t skip) {
    return answer(kGet, "app/first_jump_statis",
                  KMRequestParams().add("id", jumpId).add("num_display", display).add("num_click", click).add(
                      "num_skip", skip),
                  std::move(result));
}

std::shared_ptr<net::Operation> KMBFRequest::bannerRequestWithResult(ModelResultBlock<KMBannerModel> result) {
    return decoded(kGet, "app/app_message", {}, std::move(result), freshModel<KMBannerModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::cityListRequestWithResult(ModelResultBlock<KMCityListModel> result) {
    return decoded(kGet, "user/city/list", {}, std::move(result), freshModel<KMCityListModel>());
}
