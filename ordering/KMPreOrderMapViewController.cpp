/*
 * Shared estimate logic for map screens. Each time the map comes to rest, after kQueryDelay, a
 * query runs for the centre: requestVerify picks its kind, queryStarted records the operation, and
 * the answer sets state and stateMessage, which updateAnnotationCallout shows in the pin's
 * callout. A reverse geocode for the same centre fills address and the title. Only the answer of
 * the operation held in preOrderOperation counts. The pin's wash button leads to realWashCar,
 * through a confirmation when the estimate needs a reservation.
 */
#include "ordering/KMPreOrderMapViewController.h"

#include <algorithm>
#include <cmath>

#include "KMKit/KMEtaModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/AJDateHelper.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/WeakSelf.h"
#include "ordering/KMSearchViewController.h"
#include "platform/base/Timer.h"
#include "platform/net/Operation.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Make.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kDelayQuery = "delayQuery";
constexpr int kZoomInTag = 1;
constexpr int kZoomOutTag = 2;
constexpr double kButtonSide = 31;

// The pressed picture is shown for the Selected state.
std::shared_ptr<ui::Button> mapButton(const ui::Rect& frame, const char* normal, const char* pressed) {
    auto button = ui::make<ui::Button>(frame);
    button->setBackgroundImage(ui::Image::named(normal), ui::ControlState::Normal);
    button->setBackgroundImage(ui::Image::named(pressed), ui::ControlState::Selected);
    return button;
}

}  // namespace

KMPreOrderMapViewController::~KMPreOrderMapViewController() {
    // A running estimate is cancelled when the screen goes away.
    if (preOrderOperation) preOrderOperation->cancel();
}

std::shared_ptr<AJPositionView> KMPreOrderMapViewController::positionView() const {
    auto map = mapView();
    // The pin belongs to the shared map, so this is null while this screen does not hold the map.
    return map ? map->positionView.lock() : nullptr;
}

void KMPreOrderMapViewController::layoutCenterBtnAndZoomBtn(double centerBtnY, double zoomPanelY) {
    auto root = view();
    centerBtn = mapButton({15, centerBtnY, kButtonSide, kButtonSide}, "MapLocationNormal", "MapLocationPress");
    centerBtn->addTarget(ui::ControlEvent::TouchUpInside,
                         KMKit::weakCallback(this, [](KMPreOrderMapViewController& self) { self.localCarAction(); }));
    root->addSubview(centerBtn);

    // The panel sits 46 points from the right edge. It is 62 points tall and holds the two
    // 31-point buttons at 0 and 32.
    auto panel = ui::make<ui::ImageView>(ui::Rect{root->bounds().width() - 46, zoomPanelY, kButtonSide, 62});
    panel->image = ui::Image::named("MapZoomBg");
    panel->userInteractionEnabled = true;
    root->addSubview(panel);
    // One handler serves both zoom buttons, and the tag tells them apart.
    const auto zoom = KMKit::weakCallback(this, [](KMPreOrderMapViewController& self, ui::Control& sender) {
        self.upZoomLevel(static_cast<const ui::Button&>(sender));
    });
    zoomInBtn = mapButton({0, 0, kButtonSide, kButtonSide}, "MapLarge", "MapLargePress");
    zoomInBtn->tag = kZoomInTag;
    zoomInBtn->addTarget(ui::ControlEvent::TouchUpInside, zoom);
    panel->addSubview(zoomInBtn);
    zoomOutBtn = mapButton({0, 32, kButtonSide, kButtonSide}, "MapShrink", "MapShrinkPress");
    zoomOutBtn->tag = kZoomOutTag;
    zoomOutBtn->addTarget(ui::ControlEvent::TouchUpInside, zoom);
    panel->addSubview(zoomOutBtn);
}

// ---- Map movement ----

void KMPreOrderMapViewController::regionWillChange(sdk::MapView&, bool) {
    // A pending query is dropped once movement starts, so queries run only after the map rests.
    base::DelayedCalls::cancel(delayOwner(), kDelayQuery);
    auto map = mapView();
    auto pin = positionView();
    if (!map || !pin) return;
    // dragFlag is cleared before each programmatic zoom and set again after each region change. A
    // true value therefore means the user moved the map.
    if (map->dragFlag) {
        // The user moves the map: the hint stands in for the state until the map rests.
        pin->updateState(1, kDragHint);
        pin->setCalloutViewHidden(false);
    } else {
        pin->setCalloutViewHidden(true);
    }
}

void KMPreOrderMapViewController::regionDidChange(sdk::MapView&, bool) {
    updateZoomBtnState();
    auto pin = positionView();
    if (pin) pin->setCalloutViewHidden(true);
    base::DelayedCalls::cancel(delayOwner(), kDelayQuery);
    // Each change restarts the kQueryDelay countdown, so in a quick series of changes only the
    // last one queries.
    base::DelayedCalls::perform(delayOwner(), kDelayQuery, kQueryDelay,
                                KMKit::weakCallback(this, [](KMPreOrderMapViewController& self) { self.delayQuery(); }));
    if (pin) pin->setNewPosition();
    // The next change counts as the user's unless code clears the flag first.
    if (auto map = mapView()) map->dragFlag = true;
}

void KMPreOrderMapViewController::delayQuery() {
    if (auto pin = positionView()) pin->setCalloutViewHidden(false);
    pollingVerification();
}

// ---- Queries ----

void KMPreOrderMapViewController::rememberQueryPosition() {
    if (auto map = mapView()) prevRequestPosition_ = map->centerCoordinate();
}

void KMPreOrderMapViewController::cancelPreOrder() {
    if (!preOrderOperation) return;
    // The operation is moved out first, so preOrderOperation is already empty during cancel. Any
    // answer delivered then fails takeAnswerOf.
    auto running = std::move(preOrderOperation);
    preOrderOperation.reset();
    running->cancel();
}

void KMPreOrderMapViewController::pollingVerification() {
    auto map = mapView();
    if (!map) return;
    const device::Coordinate centre = map->centerCoordinate();
    // Only a known centre that differs from the last queried one drops the running estimate. A
    // running query for the same centre is left alone.
    if (isKnownCoordinate(centre) && centre != prevRequestPosition_) cancelPreOrder();
    if (preOrderOperation) return;   // an answer for this centre is on its way
    address.clear();
    requestVerify();
    // geocodeCentre_ lets reverseGeocodeDone ignore addresses for older centres. The geocode runs
    // even when requestVerify started no request.
    geocodeCentre_ = centre;
    map->search->reverseGeocode({centre, kGeocodeRadius, true});
}

void KMPreOrderMapViewController::startPreOrder(const std::optional<std::string>& valueaddtype) {
    auto map = mapView();
    if (!map) return;
    const device::Coordinate centre = map->centerCoordinate();
    auto operation = KMBFRequest::preOrderRequestWithResult(
        KMKit::weakCallback(this,
                            [](KMPreOrderMapViewController& self, std::shared_ptr<net::Operation> op,
                               const KMRequestError& error, std::shared_ptr<KMPreOrderModel> answer) {
                                self.preOrderAnswered(op, error, answer);
                            }),
        centre, valueaddtype, std::nullopt, std::nullopt, std::nullopt, false);
    queryStarted(std::move(operation), centre, kEstimatingText);
}

void KMPreOrderMapViewController::queryStarted(std::shared_ptr<net::Operation> operation, device::Coordinate centre,
                                               std::string message) {
    preOrderOperation = std::move(operation);
    stateMessage = std::move(message);
    // State 3 with the loading text stands until the answer arrives. Recording the centre lets the
    // next pollingVerification tell a new position from this one.
    state = 3;
    prevRequestPosition_ = centre;
    updateAnnotationCallout();
}

bool KMPreOrderMapViewController::takeAnswerOf(const std::shared_ptr<net::Operation>& operation) {
    // A matching answer clears preOrderOperation, so it cannot be taken twice and the next query
    // may start.
    if (!operation || operation != preOrderOperation) return false;
    preOrderOperation.reset();
    return true;
}

void KMPreOrderMapViewController::preOrderAnswered(const std::shared_ptr<net::Operation>& operation,
                                                   const KMRequestError& error,
                                                   const std::shared_ptr<KMPreOrderModel>& answer) {
    if (!takeAnswerOf(operation)) return;
    // An error gives state 1 with its message, and so does a stop description. An ETA start time
    // gives state 2 with the formatted time. Otherwise state and message stay as queryStarted left
    // them.
    if (error.errorCode != 0) {
        state = 1;
        stateMessage = error.errorMessage;
    } else if (answer) {
        // The estimate is kept even when service is stopped, and washAction reads it.
        preOrder = answer;
        if (answer->stopDescription) {
            state = 1;
            stateMessage = answer->stopDescription;
        } else if (answer->eta && answer->eta->beginWorkTime) {
            state = 2;
            stateMessage = AJDateHelper::fullStringFromDate(*answer->eta->beginWorkTime, std::nullopt);
        }
    }
    // Error -1 skips the subclass hook. Every other answer, errors and null answers included,
    // reaches preOrderAnswerReceived.
    if (error.errorCode != -1) preOrderAnswerReceived(error, answer.get());
    updateAnnotationCallout();
}

void KMPreOrderMapViewController::updateAnnotationCallout() {
    auto pin = positionView();
    if (!pin) return;
    // A subclass may show something else first, such as the home map's GPS wait.
    if (showsWaitInsteadOfState(*pin)) return;
    // Without a network the callout shows kNoNetworkText whatever the state, with the spinner
    // stopped.
    if (net::Reachability::shared().isReachable()) {
        pin->updateState(state, stateMessage.value_or(""));
    } else {
        pin->loadingView->stopAnimating();
        pin->updateState(1, kNoNetworkText);
    }
}

void KMPreOrderMapViewController::reverseGeocodeDone(sdk::MapSearch&, const sdk::ReverseGeocodeRequest& request,
                                                     const sdk::ReverseGeocodeResponse& response) {
    // Only the address of the latest query's centre belongs to the estimate on show.
    if (request.location != geocodeCentre_) return;
    address = response.formattedAddress;
    showAddress(address);
}

// ---- Buttons ----

void KMPreOrderMapViewController::updateZoomBtnState() {
    auto map = mapView();
    if (!map || !zoomInBtn || !zoomOutBtn) return;
    zoomInBtn->setEnabled(true);
    zoomOutBtn->setEnabled(true);
    // Both buttons are enabled, then at most one is disabled. If the minimum equals the maximum,
    // only zoom-in is turned off.
    if (map->zoomLevel() >= map->maxZoomLevel())
        zoomInBtn->setEnabled(false);
    else if (map->zoomLevel() <= map->minZoomLevel())
        zoomOutBtn->setEnabled(false);
}

void KMPreOrderMapViewController::upZoomLevel(const ui::Button& sender) {
    auto map = mapView();
    // zoomInterval lets a subclass refuse presses that come too close together.
    if (!map || !zoomInterval()) return;
    const auto level = static_cast<float>(map->zoomLevel());
    if (sender.tag == kZoomInTag) {
        map->dragFlag = false;
        // The new level is rounded and clamped. From 14.6, zoom-in gives round(15.6) = 16 and
        // zoom-out gives round(13.6) = 14, each held within the map's limits.
        map->setZoomLevel(std::min(std::round(level + 1.0f), static_cast<float>(map->maxZoomLevel())), true);
    } else if (sender.tag == kZoomOutTag) {
        map->dragFlag = false;
        map->setZoomLevel(std::max(std::round(level - 1.0f), static_cast<float>(map->minZoomLevel())), true);
    }
    updateZoomBtnState();
}

void KMPreOrderMapViewController::washAction() {
    if (!isVisible()) return;   // the pin's button is shared with the other map screens
    // The subclass's state handling comes first. Then nothing happens without an estimate that has
    // an ETA.
    if (washActionForState()) return;
    if (!preOrder || !preOrder->eta) return;
    if (!preOrder->eta->needReserve) return realWashCar();
    // Button 1, "确定", continues to realWashCar through alertView.
    auto alert = KMAlertView::create("提示", preOrder->eta->reserveMsg, KMKit::weakSelf(this),
                                     std::vector<std::string>{"取消", "确定"});
    alert->setMessageColor(std::nullopt, 0, false);
    alert->show();
}

void KMPreOrderMapViewController::alertView(KMAlertView&, long clickedButtonAtIndex) {
    if (clickedButtonAtIndex == 1) realWashCar();
}

void KMPreOrderMapViewController::onTitleClicked() {
    auto map = mapView();
    auto navigation = navigationController();
    if (!map || !navigation) return;
    auto search = KMSearchViewController::create();
    // The address search starts from the map's current centre.
    search->location = map->centerCoordinate();
    navigation->pushViewController(search, true);
}
