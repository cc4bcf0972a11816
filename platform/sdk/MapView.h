#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/device/Location.h"
#include "platform/sdk/MapAnnotation.h"
#include "platform/sdk/MapAnnotationView.h"
#include "platform/ui/View.h"

namespace ui {
class PanGestureRecognizer;
class PinchGestureRecognizer;
}  // namespace ui

namespace sdk {

class MapView;

// What the map asks of its owner and tells it. Region reports come in pairs:
// - a change without animation (setter or gesture step done by a setter) reports will-change and
//   then did-change before the setter returns;
// - an animated change reports will-change at once and did-change kAnimationSeconds later on
//   the run loop; a change made while one runs first finishes the running one (its did-change
//   comes at once), then starts its own pair;
// - a pan or pinch reports will-change when it begins and did-change when it ends; in between
//   every finger step moves or zooms the map.
class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void regionWillChange(MapView& /*map*/, bool /*animated*/) {}
    virtual void regionDidChange(MapView& /*map*/, bool /*animated*/) {}
    // The view for an annotation; nullptr leaves it unmarked.
    virtual std::shared_ptr<MapAnnotationView> viewForAnnotation(MapView& /*map*/,
                                                                 const std::shared_ptr<MapPointAnnotation>& /*annotation*/) {
        return nullptr;
    }
    virtual std::shared_ptr<MapPolylineRenderer> rendererForOverlay(MapView& /*map*/,
                                                                    const std::shared_ptr<MapPolyline>& /*overlay*/) {
        return nullptr;
    }
};

// Stand-in for the map service's map view, headless. Its projection is Web Mercator with 256
// points per tile: at zoom level z the world is 256 * 2^z points wide, so a drag of n points
// east-west moves the centre by n * 360 / (256 * 2^z) degrees of longitude; north-south follows
// the Mercator stretch of the latitude. The zoom level is held in single precision, as the
// service reports it (15.7 reads back as 15.699999809265137). UI thread only.
class MapView : public ui::View {
public:
    static constexpr double kAnimationSeconds = 0.3;
    static std::shared_ptr<MapView> create(const ui::Rect& frame);

    std::weak_ptr<MapViewDelegate> delegate;

    // Camera.
    device::Coordinate centerCoordinate() const { return center_; }
    void setCenterCoordinate(device::Coordinate center, bool animated = false);
    double zoomLevel() const { return zoomLevel_; }
    void setZoomLevel(double level, bool animated = false);   // kept within the minimum and maximum
    double minZoomLevel() const { return minZoomLevel_; }
    double maxZoomLevel() const { return maxZoomLevel_; }
    double rotationDegree = 0;
    double cameraDegree = 0;
    // True while an animated change runs or a gesture moves the map.
    bool isRegionChanging() const { return animationTask_ != 0 || gestureActive_; }

    // Look and switches.
    int mapType = 0;             // 0 standard
    int userTrackingMode = 0;    // 0 none
    bool zoomEnabled = true;
    bool scrollEnabled = true;
    bool rotateEnabled = true;
    bool rotateCameraEnabled = true;
    bool touchPOIEnabled = true;
    bool showTraffic = false;
    bool showsUserLocation = false;
    bool showsScale = true;
    bool showsCompass = true;
    bool renderingEnabled = true;
    bool showsAccuracyRing = true;
    ui::Point logoCenter;

    // Projection between coordinates and points in this view.
    ui::Point pointForCoordinate(device::Coordinate coordinate) const;
    device::Coordinate coordinateForPoint(ui::Point point) const;

    // Annotations.
    void addAnnotation(const std::shared_ptr<MapPointAnnotation>& annotation);
    void removeAnnotation(const std::shared_ptr<MapPointAnnotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<MapPointAnnotation>>& annotations);
    const std::vector<std::shared_ptr<MapPointAnnotation>>& annotations() const { return annotations_; }
    std::shared_ptr<MapAnnotationView> viewForAnnotation(const std::shared_ptr<MapPointAnnotation>& annotation) const;
    // A view put aside when its annotation was removed, for the delegate to use again.
    std::shared_ptr<MapAnnotationView> dequeueReusableAnnotationView(const std::string& identifier);
    void selectAnnotation(const std::shared_ptr<MapPointAnnotation>& annotation);
    void deselectAnnotation(const std::shared_ptr<MapPointAnnotation>& annotation);
    const std::vector<std::shared_ptr<MapPointAnnotation>>& selectedAnnotations() const { return selected_; }
    // Puts every annotation view back on its annotation's coordinate (after a coordinate moved).
    void placeAnnotationViews();

    // Overlays.
    void addOverlay(const std::shared_ptr<MapPolyline>& overlay);
    void removeOverlay(const std::shared_ptr<MapPolyline>& overlay);
    const std::vector<std::shared_ptr<MapPolyline>>& overlays() const { return overlays_; }
    std::shared_ptr<MapPolylineRenderer> rendererForOverlay(const std::shared_ptr<MapPolyline>& overlay) const;

    // A still picture of a rectangle of this view (a plain tile-coloured picture of its size).
    std::shared_ptr<ui::Image> takeSnapshotInRect(const ui::Rect& rect);

    // Centre, zoom and annotations.
    std::string describe() const override;

    // Test control: the zoom range of maps made from now on, and the snapshots taken so far.
    static void setDefaultZoomLevelRange(double minLevel, double maxLevel);
    static int snapshotCount();

    ~MapView() override;

protected:
    explicit MapView(const ui::Rect& frame);
    void init() override;
    void layoutSubviews() override;

private:
    void beginChange(bool animated);
    void endRunningAnimation();
    void reportDidChange(bool animated);
    void panned();
    void pinched();
    double worldSize() const;

    device::Coordinate center_;
    float zoomLevel_ = 12;
    double minZoomLevel_ = 3;
    double maxZoomLevel_ = 19;
    base::RunLoop::TaskId animationTask_ = 0;
    bool gestureActive_ = false;
    ui::PanGestureRecognizer* pan_ = nullptr;       // held by this view
    ui::PinchGestureRecognizer* pinch_ = nullptr;   // held by this view
    ui::Point panStartWorld_;
    double pinchStartLevel_ = 0;
    std::vector<std::shared_ptr<MapPointAnnotation>> annotations_;
    std::vector<std::shared_ptr<MapPointAnnotation>> selected_;
    std::map<const MapPointAnnotation*, std::shared_ptr<MapAnnotationView>> annotationViews_;
    std::multimap<std::string, std::shared_ptr<MapAnnotationView>> reusable_;
    std::vector<std::shared_ptr<MapPolyline>> overlays_;
    std::map<const MapPolyline*, std::shared_ptr<MapPolylineRenderer>> renderers_;
};

}  // namespace sdk
