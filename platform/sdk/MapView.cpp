/*
 * Implements a headless map view whose camera is a centre plus a single-precision zoom, changed by
 * setters or by pan and pinch gestures. Each change sends the delegate a will-change and
 * did-change pair, and an animated change ends through a delayed run-loop task. Mercator project
 * and unproject map coordinates onto a world plane whose width doubles with each zoom level. Every
 * camera move re-places annotation views through pointForCoordinate. Annotation views, a reuse
 * pool keyed by reuse identifier, and overlay renderers are kept in maps beside the annotation and
 * overlay lists.
 */
#include "platform/sdk/MapView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <fmt/format.h>

#include "platform/base/SharedValue.h"
#include "platform/ui/Make.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"

namespace sdk {
namespace {

// Zoom limits that init copies into each new map; changing them through setDefaultZoomLevelRange
// affects only maps made afterwards.
struct ZoomRange {
    double minLevel = 3;
    double maxLevel = 19;
};

ZoomRange& defaultZoomRange() {
    static base::SharedValue<ZoomRange> range;
    return *range;
}

// Number of takeSnapshotInRect calls across all maps, read by snapshotCount.
int& snapshots() {
    static base::SharedValue<int> count;
    return *count;
}

constexpr double kTileSize = 256;
// Latitude limit of the square Mercator world; latitudes past it are clamped so tan and log stay
// finite.
constexpr double kMercatorMaxLatitude = 85.05112878;
constexpr double kDegrees = 180 / std::numbers::pi;

// A coordinate on the world plane of the given width, origin at the north-west corner.
ui::Point project(device::Coordinate c, double world) {
    // Example on a world 256 wide: latitude 0 gives y = (1 - log(1)/pi)/2*256 = 128, and longitude
    // 0 gives x = 128, the middle of the plane. y grows southward.
    const double latitude = std::clamp(c.latitude, -kMercatorMaxLatitude, kMercatorMaxLatitude) / kDegrees;
    const double x = (c.longitude + 180) / 360 * world;
    const double y = (1 - std::log(std::tan(latitude) + 1 / std::cos(latitude)) / std::numbers::pi) / 2 * world;
    return {x, y};
}

device::Coordinate unproject(ui::Point p, double world) {
    const double longitude = p.x / world * 360 - 180;
    // Inverse of project: y = 0 comes back as about 85.05 north. Longitude is not wrapped, so an x
    // outside 0..world gives values beyond plus or minus 180.
    const double latitude = std::atan(std::sinh(std::numbers::pi * (1 - 2 * p.y / world))) * kDegrees;
    return {std::clamp(latitude, -kMercatorMaxLatitude, kMercatorMaxLatitude), longitude};
}

}  // namespace

MapView::MapView(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<MapView> MapView::create(const ui::Rect& frame) { return ui::make<MapView>(frame); }

void MapView::init() {
    minZoomLevel_ = defaultZoomRange().minLevel;
    maxZoomLevel_ = defaultZoomRange().maxLevel;
    // Clamps the initial zoom of 12 into the range just copied, so a default range of 14..19
    // starts the map at 14.
    zoomLevel_ = static_cast<float>(std::clamp(double(zoomLevel_), minZoomLevel_, maxZoomLevel_));
    // The gesture callbacks hold only a weak pointer, so the recognizers this view keeps do not
    // keep the view alive.
    std::weak_ptr<MapView> weak = std::static_pointer_cast<MapView>(shared_from_this());
    auto pan = ui::PanGestureRecognizer::create([weak] {
        if (auto self = weak.lock()) self->panned();
    });
    pan->maximumNumberOfTouches = 1;
    pan_ = pan.get();
    ui::addGestureRecognizer(*this, pan);
    auto pinch = ui::PinchGestureRecognizer::create([weak] {
        if (auto self = weak.lock()) self->pinched();
    });
    pinch_ = pinch.get();
    ui::addGestureRecognizer(*this, pinch);
}

MapView::~MapView() {
    // Cancels a pending animated did-change so its task never runs for a destroyed view; no
    // did-change is reported from here.
    if (animationTask_ != 0) base::RunLoop::main().cancel(animationTask_);
}

void MapView::setDefaultZoomLevelRange(double minLevel, double maxLevel) {
    defaultZoomRange() = {minLevel, maxLevel};
}

int MapView::snapshotCount() { return snapshots(); }

// At zoom 12 this is 256 * 4096 = 1048576 points; fractional levels scale smoothly between the
// whole ones.
double MapView::worldSize() const { return kTileSize * std::exp2(double(zoomLevel_)); }

// ---- Camera ----

void MapView::setCenterCoordinate(device::Coordinate center, bool animated) {
    // A running animation is finished first (its did-change comes now), so report pairs never
    // interleave.
    beginChange(animated);
    center_ = center;
    placeAnnotationViews();
    // Animated changes leave their did-change to the delayed task started in beginChange.
    if (!animated) reportDidChange(false);
}

void MapView::setZoomLevel(double level, bool animated) {
    beginChange(animated);
    // Stored as float, so the value read back may differ slightly from the clamped double.
    zoomLevel_ = static_cast<float>(std::clamp(level, minZoomLevel_, maxZoomLevel_));
    placeAnnotationViews();
    if (!animated) reportDidChange(false);
}

void MapView::beginChange(bool animated) {
    endRunningAnimation();
    if (auto d = delegate.lock()) d->regionWillChange(*this, animated);
    if (!animated) return;
    std::weak_ptr<MapView> weak = std::static_pointer_cast<MapView>(shared_from_this());
    // The task clears animationTask_ before reporting, so isRegionChanging is already false inside
    // regionDidChange(true).
    animationTask_ = base::RunLoop::main().postDelayed(kAnimationSeconds, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->animationTask_ = 0;
        self->reportDidChange(true);
    });
}

void MapView::endRunningAnimation() {
    if (animationTask_ == 0) return;
    base::RunLoop::main().cancel(animationTask_);
    animationTask_ = 0;
    // A cut-short animation still reports its did-change at once, keeping will and did reports
    // balanced.
    reportDidChange(true);
}

void MapView::reportDidChange(bool animated) {
    if (auto d = delegate.lock()) d->regionDidChange(*this, animated);
}

void MapView::panned() {
    const auto& pan = *pan_;
    // With scrolling off, every pan step is ignored, including Ended, so no did-change is
    // reported.
    if (!scrollEnabled) return;
    switch (pan.state()) {
        case ui::GestureState::Began:
            endRunningAnimation();
            gestureActive_ = true;
            // The centre's world point at the start; later steps subtract the total translation
            // from it rather than adding increments.
            panStartWorld_ = project(center_, worldSize());
            if (auto d = delegate.lock()) d->regionWillChange(*this, false);
            break;
        case ui::GestureState::Changed:
        case ui::GestureState::Ended:
        case ui::GestureState::Cancelled:
            break;
        // Other gesture states, such as possible or failed, leave the map alone.
        default:
            return;
    }
    // Steps of a pan whose Began was not handled here (for example while scrolling was off) are
    // ignored.
    if (!gestureActive_) return;
    // The map follows the fingers: the point under them stays under them.
    const ui::Point moved = pan.translationInView(this);
    // Example at zoom 12: a 256-point drag to the right moves the centre 256 * 360 / 1048576,
    // about 0.088 degrees, west.
    center_ = unproject({panStartWorld_.x - moved.x, panStartWorld_.y - moved.y}, worldSize());
    placeAnnotationViews();
    // Began and Changed keep the gesture open; Ended and Cancelled close it and report did-change
    // without animation.
    if (pan.state() == ui::GestureState::Changed || pan.state() == ui::GestureState::Began) return;
    gestureActive_ = false;
    reportDidChange(false);
}

void MapView::pinched() {
    const auto& pinch = *pinch_;
    if (!zoomEnabled) return;
    if (pinch.state() == ui::GestureState::Began) {
        endRunningAnimation();
        gestureActive_ = true;
        // Later steps scale relative to this starting level, not to the previous step's level.
        pinchStartLevel_ = zoomLevel_;
        if (auto d = delegate.lock()) d->regionWillChange(*this, false);
    }
    // A non-positive scale has no logarithm, so such steps leave the zoom unchanged.
    if (!gestureActive_ || pinch.scale() <= 0) return;
    // Doubling the fingers' distance zooms in one level.
    zoomLevel_ = static_cast<float>(std::clamp(pinchStartLevel_ + std::log2(pinch.scale()), minZoomLevel_, maxZoomLevel_));
    placeAnnotationViews();
    if (pinch.state() == ui::GestureState::Began || pinch.state() == ui::GestureState::Changed) return;
    gestureActive_ = false;
    reportDidChange(false);
}

// ---- Projection ----

ui::Point MapView::pointForCoordinate(device::Coordinate coordinate) const {
    const double world = worldSize();
    const ui::Point p = project(coordinate, world);
    const ui::Point c = project(center_, world);
    // The point's offset from the centre's world point, shifted so the centre lands mid-bounds. At
    // zoom 12, a point 0.1 degree east of the centre sits about 291 points right of the middle.
    return {p.x - c.x + bounds().width() / 2, p.y - c.y + bounds().height() / 2};
}

device::Coordinate MapView::coordinateForPoint(ui::Point point) const {
    const double world = worldSize();
    const ui::Point c = project(center_, world);
    // Inverse of pointForCoordinate: the view point is turned into a world point relative to the
    // centre, then unprojected.
    return unproject({c.x + point.x - bounds().width() / 2, c.y + point.y - bounds().height() / 2}, world);
}

// ---- Annotations ----

void MapView::addAnnotation(const std::shared_ptr<MapPointAnnotation>& annotation) {
    // Null annotations and ones already added are ignored, so each annotation is listed once.
    if (!annotation || std::ranges::find(annotations_, annotation) != annotations_.end()) return;
    annotations_.push_back(annotation);
    auto d = delegate.lock();
    // With no delegate, or no view from it, the annotation is kept but left unmarked.
    auto view = d ? d->viewForAnnotation(*this, annotation) : nullptr;
    if (!view) return;
    view->annotation = annotation;
    // Keyed by raw pointer; the key stays valid because annotations_ holds the shared pointer
    // until removal erases both.
    annotationViews_[annotation.get()] = view;
    addSubview(view);
    placeAnnotationViews();
}

void MapView::removeAnnotation(const std::shared_ptr<MapPointAnnotation>& annotation) {
    const auto found = std::ranges::find(annotations_, annotation);
    if (found == annotations_.end()) return;
    annotations_.erase(found);
    // A removed annotation is also dropped from the selection.
    std::erase(selected_, annotation);
    const auto view = annotationViews_.find(annotation.get());
    if (view == annotationViews_.end()) return;
    auto reusable = view->second;
    annotationViews_.erase(view);
    reusable->removeFromSuperview();
    reusable->annotation = nullptr;
    // The view leaves the view tree and its annotation is cleared before it waits in the pool.
    // Several views can wait under one identifier.
    reusable_.emplace(reusable->reuseIdentifier(), std::move(reusable));
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapPointAnnotation>>& annotations) {
    // Iterates over a copy, so passing annotations() itself is not disturbed by the erasing.
    for (const auto& annotation : std::vector(annotations)) removeAnnotation(annotation);
}

std::shared_ptr<MapAnnotationView> MapView::viewForAnnotation(const std::shared_ptr<MapPointAnnotation>& annotation) const {
    const auto found = annotationViews_.find(annotation.get());
    return found == annotationViews_.end() ? nullptr : found->second;
}

std::shared_ptr<MapAnnotationView> MapView::dequeueReusableAnnotationView(const std::string& identifier) {
    const auto found = reusable_.find(identifier);
    if (found == reusable_.end()) return nullptr;
    auto view = std::move(found->second);
    // Each dequeue takes one view out of the pool, so a view is handed out only once.
    reusable_.erase(found);
    return view;
}

void MapView::selectAnnotation(const std::shared_ptr<MapPointAnnotation>& annotation) {
    if (std::ranges::find(annotations_, annotation) == annotations_.end()) return;
    // The selection holds at most one annotation: selecting replaces it, and annotations not on
    // the map are ignored.
    selected_ = {annotation};
}

void MapView::deselectAnnotation(const std::shared_ptr<MapPointAnnotation>& annotation) { std::erase(selected_, annotation); }

void MapView::placeAnnotationViews() {
    for (const auto& [annotation, view] : annotationViews_) {
        // A view whose annotation was cleared is placed at a default-constructed Coordinate.
        const ui::Point at = pointForCoordinate(view->annotation ? view->annotation->coordinate : device::Coordinate{});
        // The view's centerOffset shifts it from the projected point, for example to stand a pin
        // on its tip.
        view->setCenter({at.x + view->centerOffset.x, at.y + view->centerOffset.y});
    }
}

void MapView::layoutSubviews() { placeAnnotationViews(); }

// ---- Overlays ----

void MapView::addOverlay(const std::shared_ptr<MapPolyline>& overlay) {
    if (!overlay || std::ranges::find(overlays_, overlay) != overlays_.end()) return;
    overlays_.push_back(overlay);
    auto d = delegate.lock();
    // A renderer is stored only when the delegate supplies one; the overlay is listed either way.
    if (auto renderer = d ? d->rendererForOverlay(*this, overlay) : nullptr) renderers_[overlay.get()] = std::move(renderer);
}

void MapView::removeOverlay(const std::shared_ptr<MapPolyline>& overlay) {
    // Removing an overlay that was never added changes nothing.
    std::erase(overlays_, overlay);
    renderers_.erase(overlay.get());
}

std::shared_ptr<MapPolylineRenderer> MapView::rendererForOverlay(const std::shared_ptr<MapPolyline>& overlay) const {
    const auto found = renderers_.find(overlay.get());
    return found == renderers_.end() ? nullptr : found->second;
}

// ---- Snapshot and description ----

std::shared_ptr<ui::Image> MapView::takeSnapshotInRect(const ui::Rect& rect) {
    // Counted for tests; the picture is only a plain colour of the rectangle's size, not the map's
    // contents.
    ++snapshots();
    return ui::Image::withColor(ui::Color::white(0.93), rect.size);
}

std::string MapView::describe() const {
    std::string out = typeName() + describeGeometry() +
                      fmt::format(" centre={:.6f},{:.6f} zoom={}", center_.latitude, center_.longitude, double(zoomLevel_));
    for (const auto& annotation : annotations_)
        out += fmt::format(" mark={:.6f},{:.6f}", annotation->coordinate.latitude, annotation->coordinate.longitude);
    return out;
}

}  // namespace sdk
