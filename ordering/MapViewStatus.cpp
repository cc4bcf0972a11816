/*
 * Saves a map view's annotations, overlays, settings and camera into this object so they can be
 * put back later, or returns the map to default settings. storeStatus copies everything except the
 * first annotation. restoreStatus and resetStatus first strip the map down to that first
 * annotation, so it stays on the map through each call. restoreStatus then re-adds what
 * storeStatus saved.
 */
#include "ordering/MapViewStatus.h"

#include "ordering/AJBaseMapView.h"

void MapViewStatus::storeStatus(const sdk::MapView& map) {
    selectedAnnotations_ = map.selectedAnnotations();
    const auto& all = map.annotations();
    // Skips the first annotation; on an empty list the range is end to end, so nothing is copied
    // and begin() + 1 is never formed.
    annotations_.assign(all.empty() ? all.end() : all.begin() + 1, all.end());
    overlays_ = map.overlays();
    // Only the low three bits of the map type and tracking mode are kept.
    flags_.mapType = static_cast<std::uint16_t>(map.mapType & 7);
    flags_.userTrackingMode = static_cast<std::uint16_t>(map.userTrackingMode & 7);
    flags_.rotateEnabled = map.rotateEnabled;
    flags_.scrollEnabled = map.scrollEnabled;
    flags_.showsUserLocation = map.showsUserLocation;
    flags_.showTraffic = map.showTraffic;
    flags_.zoomEnabled = map.zoomEnabled;
    flags_.touchPOIEnabled = map.touchPOIEnabled;
    flags_.rotationCameraEnabled = map.rotateCameraEnabled;
    // Stored inverted; applyFlags inverts it back when setting renderingEnabled.
    flags_.openGLESDisabled = !map.renderingEnabled;
    flags_.showsScale = map.showsScale;
    flags_.showsCompass = map.showsCompass;
    rotationDegree_ = map.rotationDegree;
    cameraDegree_ = map.cameraDegree;
    centerCoordinate_ = map.centerCoordinate();
    zoomLevel_ = static_cast<float>(map.zoomLevel());
    logoCenter_ = map.logoCenter;
}

void MapViewStatus::removeAllButTheMark(sdk::MapView& map) {
    const auto& all = map.annotations();
    if (all.size() > 1) map.removeAnnotations({all.begin() + 1, all.end()});
    // Loops over a copy of the overlay list, because removeOverlay changes the map's own list
    // during the loop.
    for (const auto& overlay : std::vector(map.overlays())) map.removeOverlay(overlay);
}

void MapViewStatus::applyFlags(const MapFlags& flags, sdk::MapView& map) {
    map.mapType = flags.mapType;
    map.userTrackingMode = flags.userTrackingMode;
    map.rotateEnabled = flags.rotateEnabled;
    map.scrollEnabled = flags.scrollEnabled;
    map.showsUserLocation = flags.showsUserLocation;
    map.showTraffic = flags.showTraffic;
    map.zoomEnabled = flags.zoomEnabled;
    map.touchPOIEnabled = flags.touchPOIEnabled;
    map.rotateCameraEnabled = flags.rotationCameraEnabled;
    map.renderingEnabled = !flags.openGLESDisabled;
    map.showsScale = flags.showsScale;
    map.showsCompass = flags.showsCompass;
}

void MapViewStatus::restoreStatus(AJBaseMapView& map) const {
    removeAllButTheMark(map);
    for (const auto& annotation : annotations_) map.addAnnotation(annotation);
    for (const auto& overlay : overlays_) map.addOverlay(overlay);
    applyFlags(flags_, map);
    map.dragFlag = false;
    map.rotationDegree = rotationDegree_;
    map.dragFlag = false;
    map.cameraDegree = cameraDegree_;
    map.dragFlag = false;
    map.setCenterCoordinate(centerCoordinate_);
    map.dragFlag = false;
    map.setZoomLevel(zoomLevel_);
    map.logoCenter = logoCenter_;
    // Selection comes last, once the saved annotations are back on the map.
    for (const auto& annotation : selectedAnnotations_) map.selectAnnotation(annotation);
}

void MapViewStatus::resetStatus(AJBaseMapView& map) {
    removeAllButTheMark(map);
    // Center and zoom are left as they are; only the flags, tilt and rotation go back to defaults.
    applyFlags(MapFlags{}, map);
    map.cameraDegree = 0;
    map.rotationDegree = 0;
}
