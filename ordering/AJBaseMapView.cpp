/*
 * Sets up the shared map view. init adds the centre pin once, registers the view with the location
 * cache and creates the search object. The first location fix is applied after a short delay by
 * firstPositionFixed, which centres the map and places the location mark; later updates only move
 * that mark. layoutSubviews keeps the view filling its parent and the pin 40 points above the
 * centre.
 */
#include "ordering/AJBaseMapView.h"

#include "KMKit/LocationCacheManager.h"
#include "platform/base/Timer.h"
#include "platform/sdk/MapServices.h"
#include "platform/ui/Make.h"

std::shared_ptr<AJBaseMapView> AJBaseMapView::create(const ui::Rect& frame) { return ui::make<AJBaseMapView>(frame); }

void AJBaseMapView::init() {
    sdk::MapView::init();
    // Adds a pin only when none is held yet. The view holds the pin weakly, and its subview list
    // keeps it alive.
    if (!positionView.lock()) {
        auto pin = AJPositionView::create({0, 0, 260, 90});
        pin->setImage(ui::Image::named("PositionLogo"));
        addSubview(pin);
        positionView = pin;
    }
    auto self = std::static_pointer_cast<AJBaseMapView>(shared_from_this());
    auto cache = LocationCacheManager::shareInstance();
    cache->addDelegate(self);
    // A fix cached before this view existed is replayed, so a map made late still gets its mark.
    if (cache->lastLocation) didFirstLocationArrived(*cache->lastLocation);
    search = sdk::MapSearch::create(sdk::MapServices::apiKeyFromSettings());
}

AJBaseMapView::~AJBaseMapView() { base::DelayedCalls::cancelAll(this); }

void AJBaseMapView::didFirstLocationArrived(const device::Location& location) {
    std::weak_ptr<AJBaseMapView> weak = std::static_pointer_cast<AJBaseMapView>(shared_from_this());
    // Queued kFirstFixDelay (0.1 s) later under a name tied to this view, so the destructor's
    // cancelAll drops it. The weak capture turns a call that still fires into a no-op.
    base::DelayedCalls::perform(this, "firstPositionFixed", kFirstFixDelay, [weak, location] {
        if (auto self = weak.lock()) self->firstPositionFixed(location);
    });
}

void AJBaseMapView::firstPositionFixed(const device::Location& location) {
    // Only the first fix places a mark; later fixes arrive through didLocationUpdated.
    if (locationAnnotation.lock()) return;
    // Cleared so that the centring move below counts as the application's own move, not a drag.
    dragFlag = false;
    setCenterCoordinate(location.coordinate);
    auto mark = sdk::MapPointAnnotation::create(location.coordinate);
    addAnnotation(mark);
    locationAnnotation = mark;
}

void AJBaseMapView::didLocationUpdated(const device::Location& location) {
    auto mark = locationAnnotation.lock();
    if (!mark) return;
    mark->coordinate = location.coordinate;
    placeAnnotationViews();
}

void AJBaseMapView::updateArrowLine() {
    auto mark = locationAnnotation.lock();
    if (!mark) return;
    addOverlay(sdk::MapPolyline::create(centerCoordinate(), mark->coordinate));
}

void AJBaseMapView::layoutSubviews() {
    if (auto parent = superview()) setFrame(parent->bounds());
    // The pin's centre sits 40 points above the middle, the same lift centreOnSuperview in
    // AJPositionView uses.
    if (auto pin = positionView.lock()) pin->setCenter({bounds().width() / 2, bounds().height() / 2 - 40});
    sdk::MapView::layoutSubviews();
}
