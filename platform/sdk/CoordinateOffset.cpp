/*
 * Converts a GPS coordinate to the offset one: outside the bounding box it is returned as given;
 * inside, two shift functions of the offsets from 105° E, 35° N give distances that are divided by
 * the ellipsoid's radii of curvature at that latitude to become degrees.
 */
#include "platform/sdk/CoordinateOffset.h"

#include <cmath>
#include <numbers>

namespace sdk {

namespace {

// The Krasovsky 1940 ellipsoid that the transformation is defined on.
constexpr double kSemiMajorAxis = 6378245.0;
constexpr double kEccentricitySquared = 0.00669342162296594323;
constexpr double kPi = std::numbers::pi;

// The bounding box of China in which the offset applies.
constexpr double kMinLongitude = 72.004;
constexpr double kMaxLongitude = 137.8347;
constexpr double kMinLatitude = 0.8293;
constexpr double kMaxLatitude = 55.8271;

// x and y are degrees east of 105 and north of 35; sqrt(fabs(x)) keeps the root defined west of
// 105° E.
double latitudeShift(double x, double y) {
    double shift = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    shift += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    shift += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    shift += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return shift;
}

double longitudeShift(double x, double y) {
    double shift = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    shift += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    shift += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    shift += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return shift;
}

}  // namespace

bool isOutsideChina(device::Coordinate coordinate) {
    return coordinate.longitude < kMinLongitude || coordinate.longitude > kMaxLongitude ||
           coordinate.latitude < kMinLatitude || coordinate.latitude > kMaxLatitude;
}

device::Coordinate offsetCoordinate(device::Coordinate gps) {
    // The box test is strict, so a point lying exactly on an edge is still offset.
    if (isOutsideChina(gps)) return gps;
    const double x = gps.longitude - 105.0;
    const double y = gps.latitude - 35.0;
    const double radLatitude = gps.latitude / 180.0 * kPi;
    double magic = std::sin(radLatitude);
    // magic is 1 - e² sin²φ; a(1-e²)/magic^1.5 is the meridian radius of curvature and
    // a/sqrt(magic) the prime-vertical radius, scaled by cos φ for the parallel, and degrees =
    // distance × 180 / (radius × π).
    magic = 1 - kEccentricitySquared * magic * magic;
    const double sqrtMagic = std::sqrt(magic);
    const double dLatitude = (latitudeShift(x, y) * 180.0) /
                             ((kSemiMajorAxis * (1 - kEccentricitySquared)) / (magic * sqrtMagic) * kPi);
    const double dLongitude = (longitudeShift(x, y) * 180.0) / (kSemiMajorAxis / sqrtMagic * std::cos(radLatitude) * kPi);
    return {gps.latitude + dLatitude, gps.longitude + dLongitude};
}

}  // namespace sdk
