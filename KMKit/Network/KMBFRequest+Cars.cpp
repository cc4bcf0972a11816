// Endpoints of the user's cars. The list and the save answer with the profile, which fills
// the shared KMUserProfileModel.
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMEndpointCall.h"

using namespace KMEndpointCall;

// The list answer fills sharedModel<KMUserProfileModel>, and orderby goes out under the field name
// "order".
std::shared_ptr<net::Operation> KMBFRequest::carListRequestWithResult(ModelResultBlock<KMUserProfileModel> result,
                                                                      std::int64_t orderby) {
    return decoded(kGet, "third_party/api/car/list", KMRequestParams().add("order", orderby), std::move(result),
                   sharedModel<KMUserProfileModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::carModelsRequestWithResult(ResultBlock result) {
    return answer(kGet, "third_party/api/car/models", {}, std::move(result));
}

// Unlike the list and the save, the detail decodes into its own freshModel KMUserCarModel.
std::shared_ptr<net::Operation> KMBFRequest::carDetailRequestWithResult(ModelResultBlock<KMUserCarModel> result,
                                                                        std::int64_t carid) {
    return decoded(kGet, "third_party/api/car/detail", KMRequestParams().add("id", carid), std::move(result),
                   freshModel<KMUserCarModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::addUserCarRequestWithResult(
    ModelResultBlock<KMUserProfileModel> result, std::int64_t carid, std::int32_t carmodelid, const std::string& color,
    const std::string& plate, const std::optional<KMImageValue>& carImage, std::int64_t withName, const Text& name,
    std::int64_t gender, const Text& ageGroup) {
    KMRequestParams params;
    // These five fields are always sent, and withname carries the caller's value as it stands.
    params.add("id", carid).add("carmodelid", carmodelid).add("color", color).add("plate", plate).add("withname", withName);
    // The owner fields go only when withName is exactly 1; with 1 and an unset name or age group,
    // gender is still sent.
    if (withName == 1) params.addIfGiven("name", name).add("gender", gender).addIfGiven("age_group", ageGroup);
    KMImages images;
    // When given, the car image becomes the part "pic".
    if (carImage) images.emplace("pic", *carImage);
    return decoded(kPost, "third_party/api/car/save", params, std::move(result), sharedModel<KMUserProfileModel>(),
                   images);
}

// Passes no model, so a deletion leaves the profile model as it was.
std::shared_ptr<net::Operation> KMBFRequest::deleteCarRequestWithResult(ResultBlock result, std::int64_t carid) {
    return answer(kGet, "third_party/api/car/delete", KMRequestParams().add("id", carid), std::move(result));
}
