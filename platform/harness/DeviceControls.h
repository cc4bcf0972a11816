#pragma once

#include <optional>
#include <string>

namespace harness {

// The console's hold on the phone's stand-in devices, written as a person types them. Each
// answers nullopt when done, else why not.
class DeviceControls {
public:
    // Puts the device at "LAT LON" or "LAT,LON" (degrees); updating managers hear of it.
    static std::optional<std::string> setPosition(const std::string& latitudeLongitude);
    // The user's location permission: "allow" (when in use) or "deny"; it answers a pending
    // request too.
    static std::optional<std::string> setLocationPermission(const std::string& answer);
};

}  // namespace harness
