/*
 * The home map screen. viewDidLoad builds the slide bar and map container and schedules the first
 * query. initializeMap sets up the shared map, hooks the pin's wash button and covers the screen
 * until a GPS fix or kGPSWait. requestVerify asks for a reservation estimate when the chosen
 * service value is "-100", and a normal estimate otherwise. The resulting state decides the wash
 * button: 4 opens the reservation, 5 the log-in, anything else the wash order. Changing service
 * cancels the running estimate and zooms out and back, so a fresh query follows.
 */
#include "ordering/KMMapViewController.h"

#include <string>

#include "KMKit/KMUserProfileModel.h"
#include "KMKit/LocationCacheManager.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/KMVisibleVAModel.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMLoginViewController.h"
#include "ordering/KMReserveOrderViewController.h"
#include "ordering/KMWashOrderViewController.h"
#include "platform/base/Clock.h"
#include "platform/base/SharedValue.h"
#include "platform/net/Operation.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Make.h"
#include "platform/ui/NavigationController.h"

namespace {

// The container ends up 129 points taller than the view, and its flexible height keeps that
// difference when the view resizes.
constexpr double kBarsBelowTheView = 49 + 80;   // the map reaches under the tab bar and beyond
constexpr float kServiceChangeZoom = 0.2f;       // a service change zooms by a fifth of the level
constexpr float kZoomInBelowLevel = 5;

// Whether any home map of this process has heard the slide bar's first report.
bool& selectionReportedBefore() {
    // One flag for all instances, so only the first report heard by any home map in the process is
    // swallowed.
    static base::SharedValue<bool> reported;
    return *reported;
}

}  // namespace

// ---- Building ----

void KMMapViewController::viewDidLoad() {
    KMPreOrderMapViewController::viewDidLoad();
    setTitle(std::string("服务"));
    auto root = view();
    const ui::Rect bounds = root->bounds();

    slideBar = KMSlideBar::create({20, 10, bounds.width() - 40, 60});
    slideBar->layer.cornerRadius = 4;
    slideBar->setClipsToBounds(true);
    slideBar->layer.borderColor = ui::Color::lightGrayColor();
    slideBar->layer.borderWidth = 0.5;
    // Selection changes come back to this screen through onSelectionIndexChange.
    slideBar->delegate = std::static_pointer_cast<KMMapViewController>(shared_from_this());
    slideBar->hidden = true;
    slideBar->setBackgroundColor(ui::Color::white(1, 0.6));
    root->addSubview(slideBar);

    // rootView becomes mapContainer, the container this screen provides for the shared map.
    rootView = ui::make<ui::View>(ui::Rect{0, 0, bounds.width(), bounds.height() + kBarsBelowTheView});
    rootView->setClipsToBounds(true);
    rootView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    root->addSubview(rootView);
    mapContainer = rootView;

    net::Reachability::shared().startMonitoring();
    // The first estimate is asked kFirstQueryDelay (1 s) after loading. It is filed under
    // delayOwner, so cancelAll on a service change also drops it.
    base::DelayedCalls::perform(delayOwner(), "pollingVerification", kFirstQueryDelay,
                                KMKit::weakCallback(this, [](KMMapViewController& self) { self.pollingVerification(); }));
    // The locate button goes 100 points above the bottom and the zoom panel 131 points above it.
    layoutCenterBtnAndZoomBtn(bounds.height() - 100, bounds.height() - 131);
    // The slide bar was added before rootView, so it would sit under the map container without
    // this.
    root->bringSubviewToFront(slideBar);
    LocationCacheManager::shareInstance()->startUpdate();
}

void KMMapViewController::initializeMap(AJBaseMapView& map) {
    map.userInteractionEnabled = true;
    map.zoomEnabled = true;
    map.rotateEnabled = false;
    map.logoCenter = {40, map.bounds().height() - kLogoFromTheBottom};
    // The pin and its button belong to the shared map. The target is added only when the button
    // has no TouchUpInside target yet, so repeated map hand-overs do not stack handlers.
    // washAction ignores presses while this screen is not visible.
    if (auto pin = map.positionView.lock(); pin && !pin->washButton->hasTargets(ui::ControlEvent::TouchUpInside)) {
        pin->washButton->addTarget(ui::ControlEvent::TouchUpInside,
                                   KMKit::weakCallback(this, [](KMMapViewController& self) { self.washAction(); }));
    }
    auto cache = LocationCacheManager::shareInstance();
    // Without a fix, the timer unlocks the screen after 5 s through checkGPSSingle. A location
    // update that comes earlier unlocks it sooner through didLocationUpdated.
    if (!cache->isGPSFixed()) {
        gpsCheckTimer = base::Timer::scheduled(
            kGPSWait, false, KMKit::weakCallback(this, [](KMMapViewController& self, base::Timer&) { self.checkGPSSingle(); }));
        lockMap(true);
    }
    cache->addDelegate(std::static_pointer_cast<KMMapViewController>(shared_from_this()));
    localCarAnimation(false);
    // Records the starting centre as the last queried position, which pollingVerification compares
    // against.
    rememberQueryPosition();
}

void KMMapViewController::viewDidAppear(bool animated) {
    KMPreOrderMapViewController::viewDidAppear(animated);
    titleWashButtonFromSelection();
}

// ---- Waiting for the first fix ----

void KMMapViewController::lockMap(bool lock) {
    // lockView is a clear view over the whole screen, so it takes every touch without being seen.
    // Adding it again brings it back to the front.
    if (lock) {
        if (!lockView) {
            lockView = ui::make<ui::View>(view()->bounds());
            lockView->setBackgroundColor(ui::Color::clearColor());
        }
        view()->addSubview(lockView);
    } else if (lockView) {
        lockView->removeFromSuperview();
        lockView.reset();
    }
    // While the cover exists and no fix has come, this shows the GPS wait text through
    // showsWaitInsteadOfState.
    updateAnnotationCallout();
}

void KMMapViewController::didLocationUpdated(const device::Location&) {
    // Only acts while the wait is still running. Updates after the unlock, or after the 5 s ran
    // out, change nothing.
    if (!gpsCheckTimer) return;
    gpsCheckTimer->invalidate();
    gpsCheckTimer.reset();
    lockMap(false);
}

void KMMapViewController::checkGPSSingle() {
    // The wait ran out without a fix, so the screen unlocks anyway. Clearing the timer makes later
    // updates a no-op.
    gpsCheckTimer.reset();
    lockMap(false);
}

bool KMMapViewController::showsWaitInsteadOfState(AJPositionView& pin) {
    // The wait text replaces the state only while there is no fix and the cover is up. It uses
    // state 3 with the spinner running.
    if (LocationCacheManager::shareInstance()->isGPSFixed() || !lockView) return false;
    pin.loadingView->startAnimating();
    pin.updateState(3, kGPSWaitText);
    return true;
}

// ---- Queries ----

std::optional<std::int64_t> KMMapViewController::selectedVAId() const {
    // With no slide bar or no chosen item there is no service. requestVerify then asks for a
    // general estimate with no service value.
    const auto item = slideBar ? slideBar->selectionItem() : nullptr;
    return item ? std::optional(item->vaId) : std::nullopt;
}

void KMMapViewController::requestVerify() {
    auto map = mapView();
    if (!map) return;
    const auto service = selectedVAId();
    const std::optional<std::string> value = service ? std::optional(std::to_string(*service)) : std::nullopt;
    // A missing value also differs from "-100" and goes to startPreOrder. A chosen vaId of -100
    // becomes "-100" and asks for a reservation estimate instead.
    if (value != kReserveServiceValue) return startPreOrder(value);
    const device::Coordinate centre = map->centerCoordinate();
    auto operation = KMBFRequest::reserveOrderPreorderRequestWithResult(
        KMKit::weakCallback(this,
                            [](KMMapViewController& self, std::shared_ptr<net::Operation> op, const KMRequestError& error,
                               std::shared_ptr<KMReserveProOrderModel> answer) {
                                self.reservePreOrderAnswered(op, error, answer);
                            }),
        centre, std::nullopt);
    // Registers the reservation request as the current operation, so answers to older queries are
    // dropped.
    queryStarted(std::move(operation), centre, kReserveLoadingText);
}

void KMMapViewController::reservePreOrderAnswered(const std::shared_ptr<net::Operation>& operation,
                                                  const KMRequestError& error,
                                                  const std::shared_ptr<KMReserveProOrderModel>& answer) {
    // Answers of cancelled or replaced operations end here.
    if (!takeAnswerOf(operation)) return;
    // Error 60001 becomes state 5, whose wash button opens the log-in. Any other error becomes
    // state 1 with the server's message. Success keeps the estimate and becomes state 4, whose
    // wash button opens the reservation page.
    if (error.errorCode == 60001) {
        state = 5;
        stateMessage = kLoginNeededText;
    } else if (error.errorCode != 0) {
        state = 1;
        stateMessage = error.errorMessage;
    } else {
        rePreOrder = answer;
        state = 4;
        stateMessage = error.errorMessage;
    }
    updateAnnotationCallout();
}

void KMMapViewController::preOrderAnswerReceived(const KMRequestError&, const KMPreOrderModel* answer) {
    if (!answer || !slideBar) return;
    auto services = answer->visibleVAs;
    // The reservation item is appended after the visible services, so the slide bar lists it last.
    if (answer->reserve) services.push_back(answer->reserve);
    slideBar->updateWithVisibleVA(services, answer->select_va, answer->mycity ? answer->mycity->name : std::nullopt);
}

void KMMapViewController::showAddress(const std::string& address) {
    setTitle(address, std::optional<std::string>(kAddressSubTitle));
}

// ---- Buttons ----

bool KMMapViewController::zoomInterval() {
    const double now = base::Clock::shared().uptime();
    // A press within 0.4 s of the last accepted one is refused. With presses at 10.0 and 10.3 s,
    // the second is refused; lastZoomDate stays 10.0, so a press at 10.45 s is accepted.
    if (lastZoomDate && now - *lastZoomDate < kZoomPressGap) return false;
    lastZoomDate = now;
    return true;
}

// ---- Services ----

void KMMapViewController::onSelectionIndexChange(std::int64_t) {
    // The first report in the process only retitles the wash button, with no cancelling and no
    // zoom.
    if (!selectionReportedBefore()) {
        selectionReportedBefore() = true;
        return titleWashButtonFromSelection();
    }
    // Drops pending delayed calls, including an unfinished restoreMapLevel and the first query.
    base::DelayedCalls::cancelAll(delayOwner());
    // The estimate running now is for the service left behind; its answer must not count.
    cancelPreOrder();
    auto map = mapView();
    if (!map) return;
    // A cleared dragFlag makes regionWillChange hide the callout instead of showing the drag hint.
    map->dragFlag = false;
    const auto level = static_cast<float>(map->zoomLevel());
    // Level 10 goes to 10 − 2 = 8, level 4 to 4.8, and level exactly 5 to 6.
    const float away = level > kZoomInBelowLevel ? level - kServiceChangeZoom * level : level + kServiceChangeZoom * level;
    map->setZoomLevel(away, true);
    // After 0.5 s the map returns to the original level, which triggers another region change and
    // so a query for the new service.
    base::DelayedCalls::perform(delayOwner(), "restoreMapLevel", kLevelRestoreDelay,
                                KMKit::weakCallback(this, [level](KMMapViewController& self) { self.restoreMapLevel(level); }));
}

void KMMapViewController::restoreMapLevel(float level) {
    if (auto map = mapView()) {
        map->dragFlag = false;
        map->setZoomLevel(level, true);
    }
    titleWashButtonFromSelection();
}

void KMMapViewController::titleWashButtonFromSelection() {
    const auto item = slideBar ? slideBar->selectionItem() : nullptr;
    auto pin = positionView();
    if (item && pin) pin->washButton->setTitle(item->desc);
}

bool KMMapViewController::washActionForState() {
    // Only states 4 and 5 are handled here. Others fall back to the base washAction checks on the
    // estimate.
    if (state != 4 && state != 5) return false;
    realWashCar();
    return true;
}

void KMMapViewController::realWashCar() {
    auto map = mapView();
    auto navigation = navigationController();
    // In state 5 the log-in opens only when the user is logged out. A logged-in user's press then
    // does nothing.
    if (state == 5) {
        checkLoginState();
        return;
    }
    if (!map || !navigation) return;
    // State 4 opens the reservation page with the last reservation estimate, the address and the
    // centre.
    if (state == 4) {
        auto page = ui::make<KMReserveOrderViewController>();
        page->orderInfo = rePreOrder;
        page->addressString = address;
        page->coord = map->centerCoordinate();
        navigation->pushViewController(page, true);
        return;
    }
    // Every other state opens the wash order with the estimate and the chosen service, or 0 when
    // none is chosen.
    auto page = ui::make<KMWashOrderViewController>();
    page->orderInfo = preOrder;
    page->defaultSelectedVAId = selectedVAId().value_or(0);
    page->addressString = address;
    page->coord = map->centerCoordinate();
    navigation->pushViewController(page, true);
}

bool KMMapViewController::checkLoginState() {
    if (KMUserProfileModel::sharedModel()->isLogin) return false;
    presentViewController(KMLoginViewController::create(), true);
    return true;
}
