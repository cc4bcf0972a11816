#include "platform/harness/DeviceControls.h"

#include <charconv>
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/device/LocationManager.h"

namespace harness {
namespace {

// A number of degrees within the bound, the whole text and nothing else.
std::optional<double> degreesIn(std::string_view text, double bound) {
    double degrees = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(degrees) || std::fabs(degrees) > bound) return std::nullopt;
    return degrees;
}

}  // namespace

std::optional<std::string> DeviceControls::setPosition(const std::string& latitudeLongitude) {
    const std::string_view text = latitudeLongitude;
    const std::size_t split = text.find_first_of(", ");
    const auto latitude = split == std::string_view::npos ? std::nullopt : degreesIn(text.substr(0, split), 90);
    const auto longitude = split == std::string_view::npos ? std::nullopt : degreesIn(text.substr(split + 1), 180);
    if (!latitude || !longitude) return "write position LAT LON (degrees, latitude -90 to 90, longitude -180 to 180)";
    device::Location fix;
    fix.coordinate = {*latitude, *longitude};
    fix.horizontalAccuracy = 30;
    fix.timestamp = base::Clock::shared().now();
    device::LocationManager::setPosition(fix);
    return std::nullopt;
}

std::optional<std::string> DeviceControls::setLocationPermission(const std::string& answer) {
    if (answer != "allow" && answer != "deny") return "write location allow or location deny";
    const bool allow = answer == "allow";
    if (device::LocationManager::isAuthorizationRequestPending()) {
        device::LocationManager::answerAuthorizationRequest(allow);
    } else {
        device::LocationManager::setAuthorizationStatus(allow ? device::AuthorizationStatus::AuthorizedWhenInUse
                                                              : device::AuthorizationStatus::Denied);
    }
    return std::nullopt;
}

}  // namespace harness
