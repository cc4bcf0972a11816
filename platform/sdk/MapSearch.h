#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/device/Location.h"

namespace sdk {

class MapSearch;

struct ReverseGeocodeRequest {
    device::Coordinate location;
    double radius = 1000;          // metres
    bool requireExtension = false;
    bool operator==(const ReverseGeocodeRequest&) const = default;
};

struct PlaceSearchRequest {
    std::string keywords;
    std::string city;
    bool operator==(const PlaceSearchRequest&) const = default;
};

// The answer to a reverse geocode; it carries the coordinate that was asked for.
struct ReverseGeocodeResponse {
    device::Coordinate location;
    std::string formattedAddress;
};

struct Place {
    std::string name;
    std::string address;
    device::Coordinate location;
};

struct PlaceSearchResponse {
    std::vector<Place> places;
};

// What a search object reports. Every request gets exactly one answer or one failure.
class MapSearchDelegate {
public:
    virtual ~MapSearchDelegate() = default;
    virtual void reverseGeocodeDone(MapSearch& /*search*/, const ReverseGeocodeRequest& /*request*/,
                                    const ReverseGeocodeResponse& /*response*/) {}
    virtual void placeSearchDone(MapSearch& /*search*/, const PlaceSearchRequest& /*request*/,
                                 const PlaceSearchResponse& /*response*/) {}
    virtual void searchFailed(MapSearch& /*search*/, const std::string& /*error*/) {}
};

// Stand-in for the map service's search object: reverse geocoding and keyword place search.
// Requests go to a process-wide queue; tests answer or fail them in any order through
// MapSearch::Control, a console run installs an answerer. Answers always come later than the
// request, never inside it. A search object that is gone gets no answer. UI thread only.
class MapSearch : public std::enable_shared_from_this<MapSearch> {
public:
    static std::shared_ptr<MapSearch> create(std::string apiKey);

    std::weak_ptr<MapSearchDelegate> delegate;
    const std::string& apiKey() const { return apiKey_; }

    void reverseGeocode(ReverseGeocodeRequest request);
    void placeSearch(PlaceSearchRequest request);

    using Request = std::variant<ReverseGeocodeRequest, PlaceSearchRequest>;
    using Answer = std::variant<ReverseGeocodeResponse, PlaceSearchResponse, std::string /* failure */>;

    // Test and console control of the service.
    class Control {
    public:
        // Every request sent since the last reset, in order; answered ones stay listed.
        static std::vector<Request> requests();
        static bool isPending(std::size_t index);
        static std::size_t pendingCount();
        // Answers (or fails) request `index` now, on the calling turn of the run loop. False
        // when there is no such pending request or the answer's kind does not fit it.
        static bool answerReverseGeocode(std::size_t index, std::string formattedAddress);
        static bool answerPlaceSearch(std::size_t index, std::vector<Place> places);
        static bool fail(std::size_t index, std::string error);
        // Console runs: requests sent from now on are answered by `answerer` on a later turn of
        // the run loop. An empty function leaves them to the test.
        static void setAnswerer(std::function<Answer(const Request&)> answerer);
    };

protected:
    MapSearch() = default;

private:
    void send(Request request);

    std::string apiKey_;
};

}  // namespace sdk
