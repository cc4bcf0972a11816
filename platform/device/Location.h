#pragma once

#include <algorithm>
#include <cmath>

namespace device {

// A point on the earth in degrees.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

// One position fix as the location service reports it. Accuracies and altitude are in
// metres, the course in degrees (negative when unknown), the speed in metres per second
// (negative when unknown), the timestamp in seconds since 1970.
struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = 0;
    double verticalAccuracy = 0;
    double course = -1;
    double speed = -1;
    double altitude = 0;
    double timestamp = 0;

    // Great-circle distance in metres.
    double distanceFrom(const Location& other) const {
        constexpr double kEarthRadius = 6371008.8;
        constexpr double kRadians = 3.14159265358979323846 / 180;
        const double lat1 = coordinate.latitude * kRadians;
        const double lat2 = other.coordinate.latitude * kRadians;
        const double dLat = lat2 - lat1;
        const double dLon = (other.coordinate.longitude - coordinate.longitude) * kRadians;
        const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                         std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
        return 2 * kEarthRadius * std::asin(std::sqrt(std::min(1.0, a)));
    }

    bool operator==(const Location&) const = default;
};

}  // namespace device
