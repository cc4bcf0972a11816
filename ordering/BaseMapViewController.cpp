/*
 * Lends one map view, made once and kept for the whole run, to whichever map screen is on view.
 * viewWillAppear moves the map into the screen's container and sets the screen as its delegate. It
 * then either restores a status saved earlier or sets up a new map and schedules a check of the
 * car position. viewWillDisappear saves the status, frame and interactivity, removes the map,
 * leaves a snapshot in its place and gives up the delegate roles. A count of live screens turns
 * off the user location when the last screen goes.
 */
#include "ordering/BaseMapViewController.h"

#include <cmath>

#include "KMKit/LocationCacheManager.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SharedValue.h"
#include "platform/base/Timer.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Make.h"

namespace {

constexpr device::Coordinate kDefaultCentre{39.916846, 116.396971};
constexpr double kDefaultLevel = 14;
constexpr double kLocateLevel = 16;
constexpr double kFarFromTheMark = 0.01;   // degrees

std::shared_ptr<AJBaseMapView>& theMap() {
    // Made once and kept for the whole run, as the map service's view is costly to make.
    static base::SharedValue<std::shared_ptr<AJBaseMapView>> map;
    return *map;
}

// Raised in the constructor and lowered in the destructor; liveCount reads it.
int& liveScreens() {
    static base::SharedValue<int> count;
    return *count;
}

}  // namespace

BaseMapViewController::BaseMapViewController() { ++liveScreens(); }

BaseMapViewController::~BaseMapViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::DelayedCalls::cancelAll(this);
    // Only the last screen to go turns off the position display on the map, which itself stays
    // alive.
    if (--liveScreens() == 0)
        if (auto map = theMap()) map->showsUserLocation = false;
}

int BaseMapViewController::liveCount() { return liveScreens(); }

void BaseMapViewController::instantiateMapView() {
    // The map is made only once; every later call reuses it.
    if (theMap()) return;
    auto map = AJBaseMapView::create(ui::Application::shared().mainScreenBounds);
    const auto& fix = LocationCacheManager::shareInstance()->lastLocation;
    // Starts on the cached fix if its coordinate is known, otherwise on kDefaultCentre, at level
    // 14.
    map->setCenterCoordinate(fix && isKnownCoordinate(fix->coordinate) ? fix->coordinate : kDefaultCentre);
    map->setZoomLevel(kDefaultLevel);
    theMap() = map;
}

std::shared_ptr<AJBaseMapView> BaseMapViewController::sharedMapView() { return theMap(); }

void BaseMapViewController::viewDidLoad() {
    KMHomeContainerViewController::viewDidLoad();
    // Nothing is pending until setMapCenter stores a centre and level while the screen is hidden.
    tmpCoordinate_ = {};
    tmpMapLevel_ = kNoLevel;
    base::NotificationCenter::defaultCenter().addObserver(
        this, base::kApplicationWillEnterForeground,
        KMKit::weakCallback(this, [](BaseMapViewController& self, const base::Notification&) { self.delaySelectCenter(); }));
}

void BaseMapViewController::viewWillAppear(bool animated) {
    KMHomeContainerViewController::viewWillAppear(animated);
    instantiateMapView();
    auto map = theMap();
    mapView_ = map;
    // A snapshot left by an earlier disappearance is removed before the live map returns.
    dropPlaceHolder();
    auto container = mapContainer.lock();
    // The map is moved only when it is not already in this container, so a repeated appearance
    // keeps its frame and status.
    if (container && map->superview() != container) {
        map->removeFromSuperview();
        auto self = std::static_pointer_cast<BaseMapViewController>(shared_from_this());
        map->delegate = std::static_pointer_cast<sdk::MapViewDelegate>(self);
        map->search->delegate = std::static_pointer_cast<sdk::MapSearchDelegate>(self);
        container->addSubview(map);
        container->sendSubviewToBack(map);
        // A screen that stored a status gets back its interactivity, frame and status. A saved
        // frame with zero width or height falls back to the container's bounds.
        if (state_) {
            map->userInteractionEnabled = isMapInteractive_;
            map->setFrame(mapFrame_.size.width == 0 || mapFrame_.size.height == 0 ? container->bounds() : mapFrame_);
            restoreMapStatus();
        } else {
            // First appearance: reset the status, fill the container and start the map, then check
            // the car position after kLocateDelay.
            map->dragFlag = false;
            MapViewStatus::resetStatus(*map);
            map->userInteractionEnabled = true;
            map->setFrame(container->bounds());
            map->showsAccuracyRing = false;   // drawn by the application, which draws none
            initializeMap(*map);
            base::DelayedCalls::perform(this, "checkAndLocateCar", kLocateDelay,
                                        KMKit::weakCallback(this, [](BaseMapViewController& s) { s.checkAndLocateCar(); }));
        }
    }
    // Set on every appearance, even when the map was already in place.
    map->lastMapViewController = std::static_pointer_cast<BaseMapViewController>(shared_from_this());
}

void BaseMapViewController::viewDidAppear(bool animated) {
    KMHomeContainerViewController::viewDidAppear(animated);
    isVisible_ = true;
    auto map = mapView();
    if (!map) return;
    // Applies, with animation, a centre and level that setMapCenter held while the screen was
    // hidden, then clears them.
    if (isKnownCoordinate(tmpCoordinate_)) {
        map->setCenterCoordinate(tmpCoordinate_, true);
        tmpCoordinate_ = {};
    }
    if (tmpMapLevel_ >= 1) {
        map->setZoomLevel(tmpMapLevel_, true);
        tmpMapLevel_ = kNoLevel;
    }
}

void BaseMapViewController::viewWillDisappear(bool animated) {
    KMHomeContainerViewController::viewWillDisappear(animated);
    auto map = mapView();
    auto container = mapContainer.lock();
    if (map && container && map->superview() == container) {
        // The status slot is created on the first disappearance, and viewWillAppear tests whether
        // it exists.
        if (!state_) state_.emplace();
        state_->storeStatus(*map);
        mapFrame_ = map->frame();
        isMapInteractive_ = map->userInteractionEnabled;
        map->removeFromSuperview();
        // A snapshot of the map stands in its place, so the screen keeps its look while another
        // screen uses the map.
        placeHolder_ = createPlaceHolder();
        placeHolder_->setFrame(mapFrame_);
        container->addSubview(placeHolder_);
    }
    if (map) {
        const auto* self = this;
        // Delegates are cleared only while they still point at this screen, so a screen that has
        // already taken the map keeps its roles.
        if (map->delegate.lock().get() == static_cast<const sdk::MapViewDelegate*>(self)) map->delegate.reset();
        if (map->search->delegate.lock().get() == static_cast<const sdk::MapSearchDelegate*>(self))
            map->search->delegate.reset();
    }
    // The screen lets go of the map; the static holder in theMap keeps it alive.
    mapView_.reset();
}

void BaseMapViewController::viewDidDisappear(bool animated) {
    KMHomeContainerViewController::viewDidDisappear(animated);
    isVisible_ = false;
    dropPlaceHolder();
}

void BaseMapViewController::dropPlaceHolder() {
    if (placeHolder_) placeHolder_->removeFromSuperview();
    placeHolder_.reset();
}

void BaseMapViewController::restoreMapStatus() {
    if (auto map = mapView(); map && state_) state_->restoreStatus(*map);
}

std::shared_ptr<ui::ImageView> BaseMapViewController::createPlaceHolder() {
    auto map = theMap();
    auto still = ui::make<ui::ImageView>();
    // If no map exists yet, the placeholder is an empty image view.
    if (map) still->image = map->takeSnapshotInRect(map->bounds());
    return still;
}

std::shared_ptr<sdk::MapAnnotationView> BaseMapViewController::viewForAnnotation(
    sdk::MapView& map, const std::shared_ptr<sdk::MapPointAnnotation>& annotation) {
    static constexpr const char* kReuse = "locationReuseIdentify";
    // Views are reused under one identifier, and every mark gets the same icon.
    auto view = map.dequeueReusableAnnotationView(kReuse);
    if (!view) view = sdk::MapAnnotationView::create(annotation, kReuse);
    view->setImage(ui::Image::named("LocationLogo"));
    return view;
}

// ---- Back to the user's position ----

void BaseMapViewController::setMapCenter(device::Coordinate center, int mapLevel, bool animate) {
    // An animated move requested while the screen is off view is held for viewDidAppear; an
    // unanimated move applies at once.
    if (animate && !isVisible_) {
        tmpCoordinate_ = center;
        tmpMapLevel_ = mapLevel;
        return;
    }
    auto map = mapView();
    if (!map) return;
    map->setCenterCoordinate(center, animate);
    map->setZoomLevel(mapLevel, animate);
}

void BaseMapViewController::checkAndLocateCar() {
    auto map = mapView();
    if (!map) return;
    const auto mark = map->locationAnnotation.lock();
    const device::Coordinate at = mark ? mark->coordinate : device::Coordinate{};
    // Does nothing unless the mark has a known coordinate and the GPS is fixed.
    if (!isKnownCoordinate(at) || !LocationCacheManager::shareInstance()->isGPSFixed()) return;
    const device::Coordinate centre = map->centerCoordinate();
    // A centre within 0.01 degrees of the mark on both axes counts as close enough. For example,
    // centre latitude 39.915 against a mark at 39.922 is 0.007 off, so the map stays put.
    if (std::abs(centre.latitude - at.latitude) <= kFarFromTheMark &&
        std::abs(centre.longitude - at.longitude) <= kFarFromTheMark)
        return;
    // The flag is cleared before each of the two moves, so both count as the application's own.
    map->dragFlag = false;
    map->setZoomLevel(kLocateLevel);
    map->dragFlag = false;
    map->setCenterCoordinate(at);
}

void BaseMapViewController::localCarAnimation(bool animated) {
    auto map = mapView();
    if (!map) return;
    const auto mark = map->locationAnnotation.lock();
    if (LocationCacheManager::shareInstance()->isGPSFixed() && mark && isKnownCoordinate(mark->coordinate)) {
        map->dragFlag = false;
        map->setZoomLevel(kLocateLevel, animated);
        map->dragFlag = false;
        map->setCenterCoordinate(mark->coordinate, animated);
        return;
    }
    // Without a fixed mark, falls back to the coordinate stored under these defaults keys, and
    // moves without animation whatever animated says.
    const auto& defaults = base::UserDefaults::standard();
    const device::Coordinate stored{defaults.doubleForKey("last_loation_lat"), defaults.doubleForKey("last_loation_lon")};
    if (!isKnownCoordinate(stored)) return;
    map->dragFlag = false;
    map->setZoomLevel(kLocateLevel);
    map->dragFlag = false;
    map->setCenterCoordinate(stored);
}

void BaseMapViewController::delaySelectCenter() {
    // The locate runs kLocateDelay later and is tied to this screen, so the destructor's cancelAll
    // drops it.
    base::DelayedCalls::perform(this, "locateCar", kLocateDelay,
                                KMKit::weakCallback(this, [](BaseMapViewController& s) { s.locateCar(); }));
}
