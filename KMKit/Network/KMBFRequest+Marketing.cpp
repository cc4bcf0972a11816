// Endpoints of the marketing offers. Positions go truncated to five decimals.
#include "KMKit/KMMarketingModel.h"
#include "KMKit/KMMarketingUseModel.h"
#include "KMKit/Network/KMEndpointCall.h"

using namespace KMEndpointCall;

namespace {

// The parameters shared by the use and the discard of an offer.
KMRequestParams offerParams(std::int64_t page, const std::string& carId, const device::Coordinate& location,
                            const std::string& marketingid) {
    // Fields go in the order page, position, carid, marketingid, and carid is sent even when
    // empty. The listing, by contrast, leaves out an unset carId.
    KMRequestParams params;
    params.add("page", page).addTruncatedPosition(location).add("carid", carId).add("marketingid", marketingid);
    return params;
}

}  // namespace

// This is the only call here with a caller-chosen timeout. It follows an empty image set as the
// last argument of decoded.
std::shared_ptr<net::Operation> KMBFRequest::userMarketingRequestWithResult(ModelResultBlock<KMMarketingModel> result,
                                                                            std::int64_t page, const Text& carId,
                                                                            const device::Coordinate& location,
                                                                            std::uint64_t timeout) {
    return decoded(kGet, "third_party/api/user/marketing",
                   KMRequestParams().add("page", page).addTruncatedPosition(location).addIfGiven("carid", carId),
                   std::move(result), freshModel<KMMarketingModel>(), {}, timeout);
}

// Using an offer decodes the answer into a freshModel KMMarketingUseModel, built from the same
// four fields as a discard.
std::shared_ptr<net::Operation> KMBFRequest::marketingUseRequestWithResult(ModelResultBlock<KMMarketingUseModel> result,
                                                                           std::int64_t page, const std::string& carId,
                                                                           const device::Coordinate& location,
                                                                           const std::string& marketingid) {
    return decoded(kGet, "third_party/api/marketing/use", offerParams(page, carId, location, marketingid),
                   std::move(result), freshModel<KMMarketingUseModel>());
}

// A discard sends exactly what a use sends but takes only a plain ResultBlock, so no model is
// decoded.
std::shared_ptr<net::Operation> KMBFRequest::marketingDiscareRequestWithResult(ResultBlock result, std::int64_t page,
                                                                               const std::string& carId,
                                                                               const device::Coordinate& location,
                                                                               const std::string& marketingid) {
    return answer(kGet, "third_party/api/marketing/discare", offerParams(page, carId, location, marketingid),
                  std::move(result));
}

// Showing offers needs only the page and the position; no car or offer identifier is sent.
std::shared_ptr<net::Operation> KMBFRequest::marketingShowRequestWithResult(ResultBlock result, std::int64_t page,
                                                                            const device::Coordinate& location) {
    return answer(kGet, "third_party/api/marketing/show", KMRequestParams().add("page", page).addTruncatedPosition(location),
                  std::move(result));
}
