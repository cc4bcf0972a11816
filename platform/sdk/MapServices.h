#pragma once

#include <string>

#include "platform/device/Location.h"

namespace sdk {

// Stand-in for the map service's client library, as far as start-up needs it: the API key the
// application sets once, and the user-location offset operation. UI thread only.
class MapServices {
public:
    // The settings key of the map service's API key; its registered default is the built-in key.
    static constexpr const char* kApiKeySetting = "map.api_key";

    static MapServices& shared();
    static std::string apiKeyFromSettings();

    std::string apiKey;

    // The offset of a GPS coordinate into the map's coordinates (see CoordinateOffset.h).
    static device::Coordinate userLocationOffset(device::Coordinate gps);

private:
    MapServices() = default;
};

}  // namespace sdk
