/*
 * Simulates the map search service: every search a MapSearch sends is logged in one shared record,
 * and its answer reaches the delegate only through deliver(), from the test's answerer on a later
 * run-loop turn or when a test answers or fails it by index.
 */
#include "platform/sdk/MapSearch.h"

#include <utility>

#include "platform/base/RunLoop.h"
#include "platform/base/SharedValue.h"

namespace sdk {
namespace {

// search is weak so a logged request does not keep its MapSearch alive.
struct Sent {
    MapSearch::Request request;
    std::weak_ptr<MapSearch> search;
    bool pending = true;
};

struct Service {
    std::vector<Sent> sent;
    std::function<MapSearch::Answer(const MapSearch::Request&)> answerer;
};

Service& service() {
    static base::SharedValue<Service> value;
    return *value;
}

// Hands the answer of request `index` to its search object's delegate.
bool deliver(std::size_t index, MapSearch::Answer answer) {
    auto& sent = service().sent;
    // An index out of range, or one already answered, is refused, so each request is delivered at
    // most once.
    if (index >= sent.size() || !sent[index].pending) return false;
    const MapSearch::Request request = sent[index].request;
    const bool isGeocode = std::holds_alternative<ReverseGeocodeRequest>(request);
    // A response of the wrong kind is refused and leaves the request pending; a failure string
    // fits either kind.
    if ((std::holds_alternative<ReverseGeocodeResponse>(answer) && !isGeocode) ||
        (std::holds_alternative<PlaceSearchResponse>(answer) && isGeocode))
        return false;
    // Marked answered before the delegate runs, and even when the search or delegate is gone, so
    // it leaves the pending count.
    sent[index].pending = false;
    auto search = sent[index].search.lock();
    if (!search) return true;
    auto delegate = search->delegate.lock();
    if (!delegate) return true;
    if (auto* failure = std::get_if<std::string>(&answer)) {
        delegate->searchFailed(*search, *failure);
    } else if (auto* geocode = std::get_if<ReverseGeocodeResponse>(&answer)) {
        delegate->reverseGeocodeDone(*search, std::get<ReverseGeocodeRequest>(request), *geocode);
    } else {
        delegate->placeSearchDone(*search, std::get<PlaceSearchRequest>(request), std::get<PlaceSearchResponse>(answer));
    }
    return true;
}

}  // namespace

std::shared_ptr<MapSearch> MapSearch::create(std::string apiKey) {
    auto search = std::shared_ptr<MapSearch>(new MapSearch());
    search->apiKey_ = std::move(apiKey);
    return search;
}

void MapSearch::reverseGeocode(ReverseGeocodeRequest request) { send(std::move(request)); }

void MapSearch::placeSearch(PlaceSearchRequest request) { send(std::move(request)); }

void MapSearch::send(Request request) {
    auto& s = service();
    // Logged before the answerer runs, so its index is fixed and requests() shows it even with no
    // answerer set.
    s.sent.push_back({request, weak_from_this(), true});
    if (!s.answerer) return;
    const std::size_t index = s.sent.size() - 1;
    Answer answer = s.answerer(request);
    // Zero delay still goes through the run loop, so the delegate runs from there rather than
    // inside reverseGeocode or placeSearch.
    base::RunLoop::main().postDelayed(0, [index, answer = std::move(answer)] { deliver(index, answer); });
}

std::vector<MapSearch::Request> MapSearch::Control::requests() {
    std::vector<Request> out;
    for (const auto& sent : service().sent) out.push_back(sent.request);
    return out;
}

bool MapSearch::Control::isPending(std::size_t index) {
    const auto& sent = service().sent;
    return index < sent.size() && sent[index].pending;
}

std::size_t MapSearch::Control::pendingCount() {
    std::size_t count = 0;
    for (const auto& sent : service().sent) count += sent.pending ? 1 : 0;
    return count;
}

bool MapSearch::Control::answerReverseGeocode(std::size_t index, std::string formattedAddress) {
    const auto& sent = service().sent;
    if (index >= sent.size()) return false;
    const auto* request = std::get_if<ReverseGeocodeRequest>(&sent[index].request);
    if (!request) return false;
    // The answer echoes the request's location, so a test only supplies the address.
    return deliver(index, ReverseGeocodeResponse{request->location, std::move(formattedAddress)});
}

bool MapSearch::Control::answerPlaceSearch(std::size_t index, std::vector<Place> places) {
    return deliver(index, PlaceSearchResponse{std::move(places)});
}

bool MapSearch::Control::fail(std::size_t index, std::string error) { return deliver(index, std::move(error)); }

void MapSearch::Control::setAnswerer(std::function<Answer(const Request&)> answerer) {
    service().answerer = std::move(answerer);
}

}  // namespace sdk
