/*
 * Holds the process-wide map services object and reads the map API key from settings. A built-in
 * default for that key is registered the first time the shared object is made. The user-location
 * offset is passed straight to offsetCoordinate.
 */
#include "platform/sdk/MapServices.h"

#include "platform/base/Settings.h"
#include "platform/base/SharedValue.h"
#include "platform/sdk/CoordinateOffset.h"

namespace sdk {

MapServices& MapServices::shared() {
    static base::SharedValue<MapServices> services([] {
        base::Settings::shared().registerDefault(kApiKeySetting, "3f5fd9ac165c1d98f1388cb3b2901940");
        return MapServices();
    });
    return *services;
}

std::string MapServices::apiKeyFromSettings() {
    // Calling shared() first makes sure the default is registered, so value() falls back to the
    // built-in key when nothing was stored.
    shared();   // registers the built-in default
    return base::Settings::shared().value(kApiKeySetting);
}

device::Coordinate MapServices::userLocationOffset(device::Coordinate gps) { return offsetCoordinate(gps); }

}  // namespace sdk
