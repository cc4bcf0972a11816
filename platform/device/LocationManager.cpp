/*
 * Acts out one location device shared by any number of managers. A shared record holds the
 * authorisation status, whether services are enabled, a pending permission request, the position
 * and weak references to every manager made. The static test calls change that record and report
 * through posts to the main run loop, so delegates hear after the call returns. Fixes and failures
 * go only to managers updating both when posted and when the post runs. Authorisation changes go
 * to every live manager, and a known position follows as a fix once authorised.
 */
#include "platform/device/LocationManager.h"

#include <algorithm>

#include "platform/base/RunLoop.h"
#include "platform/base/SharedValue.h"

namespace device {

namespace {

// The one device that every manager talks to.
struct Device {
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    bool servicesEnabled = true;
    bool requestPending = false;
    std::optional<Location> position;
    // Weak, so a manager owned nowhere else can still be destroyed; liveManagers prunes the
    // expired entries.
    std::vector<std::weak_ptr<LocationManager>> managers;
};

Device& device() {
    static base::SharedValue<Device> instance;
    return *instance;
}

bool isAuthorised(AuthorizationStatus status) {
    return status == AuthorizationStatus::AuthorizedAlways || status == AuthorizationStatus::AuthorizedWhenInUse;
}

std::vector<std::shared_ptr<LocationManager>> liveManagers() {
    auto& managers = device().managers;
    std::erase_if(managers, [](const auto& weak) { return weak.expired(); });
    std::vector<std::shared_ptr<LocationManager>> live;
    for (const auto& weak : managers)
        if (auto manager = weak.lock()) live.push_back(std::move(manager));
    return live;
}

// Runs `report` through the run loop for each manager that still updates when it runs.
template <class Report>
void reportToUpdating(Report report) {
    // Targets are chosen now and stored weakly: one destroyed or stopped before the post runs is
    // skipped, and one started in between is not added.
    std::vector<std::weak_ptr<LocationManager>> targets;
    for (const auto& manager : liveManagers())
        if (manager->isUpdatingLocation()) targets.push_back(manager);
    base::postToMain([targets = std::move(targets), report = std::move(report)] {
        for (const auto& weak : targets) {
            auto manager = weak.lock();
            if (!manager || !manager->isUpdatingLocation()) continue;
            if (auto delegate = manager->delegate.lock()) report(*manager, *delegate);
        }
    });
}

}  // namespace

std::shared_ptr<LocationManager> LocationManager::create() {
    std::shared_ptr<LocationManager> manager(new LocationManager);
    device().managers.push_back(manager);
    return manager;
}

AuthorizationStatus LocationManager::authorizationStatus() { return device().status; }

bool LocationManager::locationServicesEnabled() { return device().servicesEnabled; }

void LocationManager::requestWhenInUseAuthorization() {
    // Once the status is determined a request does nothing, and repeated requests while one is
    // pending remain a single request.
    if (device().status == AuthorizationStatus::NotDetermined) device().requestPending = true;
}

void LocationManager::startUpdatingLocation() {
    const bool started = !updating_;
    updating_ = true;
    // started is false when the manager was already updating, so a repeated start posts no second
    // fix.
    if (!started || !device().position) return;
    // A device that knows where it stands tells a manager that starts updating, a moment later.
    base::postToMain([weak = weak_from_this()] {
        auto manager = weak.lock();
        const auto& position = device().position;
        if (!manager || !manager->updating_ || !position) return;
        // Checked again when the post runs, since services or authorisation may have changed in
        // between.
        if (!device().servicesEnabled || !isAuthorised(device().status)) return;
        if (auto delegate = manager->delegate.lock()) delegate->didUpdateLocations(*manager, {*position});
    });
}

void LocationManager::stopUpdatingLocation() { updating_ = false; }

void LocationManager::setAuthorizationStatus(AuthorizationStatus status) {
    if (device().status == status) return;
    device().status = status;
    // Copied now, so managers made after this call are not told; expired entries just fail to
    // lock.
    std::vector<std::weak_ptr<LocationManager>> targets(device().managers);
    base::postToMain([targets = std::move(targets), status] {
        for (const auto& weak : targets) {
            auto manager = weak.lock();
            if (!manager) continue;
            if (auto delegate = manager->delegate.lock()) delegate->didChangeAuthorization(*manager, status);
        }
    });
    // Posted after the authorisation post, so delegates hear the new status first;
    // deliverLocations returns at once unless the new status is authorised.
    if (device().position) deliverLocations({*device().position});
}

void LocationManager::setLocationServicesEnabled(bool enabled) { device().servicesEnabled = enabled; }

bool LocationManager::isAuthorizationRequestPending() { return device().requestPending; }

void LocationManager::answerAuthorizationRequest(bool allow) {
    if (!device().requestPending) return;
    device().requestPending = false;
    setAuthorizationStatus(allow ? AuthorizationStatus::AuthorizedWhenInUse : AuthorizationStatus::Denied);
}

void LocationManager::deliverLocations(const std::vector<Location>& locations) {
    // An empty list also returns here, so no delegate is ever called with no fixes.
    if (!device().servicesEnabled || !isAuthorised(device().status) || locations.empty()) return;
    reportToUpdating([locations](LocationManager& manager, LocationManagerDelegate& delegate) {
        delegate.didUpdateLocations(manager, locations);
    });
}

void LocationManager::setPosition(std::optional<Location> position) {
    device().position = std::move(position);
    if (device().position) deliverLocations({*device().position});
}

std::optional<Location> LocationManager::position() { return device().position; }

void LocationManager::fail(const std::string& error) {
    // Unlike deliverLocations, this is not gated on services or authorisation.
    reportToUpdating([error](LocationManager& manager, LocationManagerDelegate& delegate) {
        delegate.didFailWithError(manager, error);
    });
}

}  // namespace device
