#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdk/MapView.h"

class AJBaseMapView;

// A saved look of the shared map: what one map screen had set on it when it gave it back.
// The map's first annotation is the location mark; saving, restoring and resetting leave it
// in place and never copy it.
class MapViewStatus {
public:
    void storeStatus(const sdk::MapView& map);
    void restoreStatus(AJBaseMapView& map) const;
    // The application's plain look.
    static void resetStatus(AJBaseMapView& map);

private:
    struct MapFlags {
        std::uint16_t zoomEnabled : 1 = 1;
        std::uint16_t scrollEnabled : 1 = 1;
        std::uint16_t rotateEnabled : 1 = 1;
        std::uint16_t showTraffic : 1 = 0;
        std::uint16_t showsUserLocation : 1 = 0;
        std::uint16_t mapType : 3 = 0;
        std::uint16_t userTrackingMode : 3 = 0;
        std::uint16_t touchPOIEnabled : 1 = 0;
        std::uint16_t rotationCameraEnabled : 1 = 1;
        std::uint16_t openGLESDisabled : 1 = 0;
        std::uint16_t showsScale : 1 = 0;
        std::uint16_t showsCompass : 1 = 0;
    };
    static void removeAllButTheMark(sdk::MapView& map);
    // Sets the map's switches; the default flags are the application's plain look.
    static void applyFlags(const MapFlags& flags, sdk::MapView& map);

    std::vector<std::shared_ptr<sdk::MapPointAnnotation>> annotations_;
    std::vector<std::shared_ptr<sdk::MapPolyline>> overlays_;
    std::vector<std::shared_ptr<sdk::MapPointAnnotation>> selectedAnnotations_;
    double rotationDegree_ = 0;
    double cameraDegree_ = 0;
    device::Coordinate centerCoordinate_;
    float zoomLevel_ = 0;
    ui::Point logoCenter_;
    MapFlags flags_;
};
