/*
 * Tests device::LocationManager. Authorisation status, the service switch, the device position and
 * the pending authorisation request are static, while updating is set per manager. Fixes, failures
 * and authorisation changes are queued and reach a manager's delegate only when the run loop runs.
 * Fixes arrive only if the manager is still updating by then, is authorised and has services
 * enabled. A known position is sent when updating starts or when authorisation arrives.
 * Location::distanceFrom is checked against great-circle distances.
 */
#include <gtest/gtest.h>

#include "platform/device/LocationManager.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Keeps the arguments of every delegate callback in the order they came.
class RecordingDelegate : public device::LocationManagerDelegate {
public:
    void didUpdateLocations(device::LocationManager&, const std::vector<device::Location>& locations) override {
        batches.push_back(locations);
    }
    void didFailWithError(device::LocationManager&, const std::string& error) override { errors.push_back(error); }
    void didChangeAuthorization(device::LocationManager&, device::AuthorizationStatus status) override {
        statuses.push_back(status);
    }
    std::vector<std::vector<device::Location>> batches;
    std::vector<std::string> errors;
    std::vector<device::AuthorizationStatus> statuses;
};

// Only the coordinate is set; every other field keeps its default.
device::Location fixAt(double latitude, double longitude) {
    device::Location location;
    location.coordinate = {latitude, longitude};
    return location;
}

class LocationManagerTest : public ::testing::Test {
protected:
    LocationManagerTest() { manager->delegate = delegate; }

    testsupport::TaskEnvironment env;
    std::shared_ptr<device::LocationManager> manager = device::LocationManager::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(LocationManagerTest, TheWhenInUseRequestWaitsForTheUsersAnswer) {
    EXPECT_EQ(device::LocationManager::authorizationStatus(), device::AuthorizationStatus::NotDetermined);
    manager->requestWhenInUseAuthorization();
    // The request stays pending until answerAuthorizationRequest is called.
    EXPECT_TRUE(device::LocationManager::isAuthorizationRequestPending());

    device::LocationManager::answerAuthorizationRequest(true);
    // The answer changes the status, but the delegate hears of it only on the run loop.
    EXPECT_TRUE(delegate->statuses.empty());
    env.runUntilIdle();

    EXPECT_FALSE(device::LocationManager::isAuthorizationRequestPending());
    EXPECT_EQ(device::LocationManager::authorizationStatus(), device::AuthorizationStatus::AuthorizedWhenInUse);
    EXPECT_EQ(delegate->statuses, std::vector<device::AuthorizationStatus>{device::AuthorizationStatus::AuthorizedWhenInUse});
    // With the status already decided, a second request leaves nothing pending.
    manager->requestWhenInUseAuthorization();
    EXPECT_FALSE(device::LocationManager::isAuthorizationRequestPending());
}

TEST_F(LocationManagerTest, FixesReachUpdatingAuthorisedManagersThroughTheRunLoop) {
    // told is expected only when the status is one of the two authorised values, services are
    // enabled and the manager is updating.
    struct Case { const char* name; device::AuthorizationStatus status; bool enabled; bool updating; bool told; };
    const Case cases[] = {
        {"authorised and updating", device::AuthorizationStatus::AuthorizedWhenInUse, true, true, true},
        {"always authorised", device::AuthorizationStatus::AuthorizedAlways, true, true, true},
        {"not updating", device::AuthorizationStatus::AuthorizedWhenInUse, true, false, false},
        {"denied", device::AuthorizationStatus::Denied, true, true, false},
        {"services off", device::AuthorizationStatus::AuthorizedWhenInUse, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->batches.clear();
        device::LocationManager::setAuthorizationStatus(c.status);
        device::LocationManager::setLocationServicesEnabled(c.enabled);
        if (c.updating)
            manager->startUpdatingLocation();
        else
            manager->stopUpdatingLocation();

        // Both fixes come as one batch, and the check below confirms the second keeps its place.
        device::LocationManager::deliverLocations({fixAt(30, 120), fixAt(31, 121)});
        EXPECT_TRUE(delegate->batches.empty());
        env.runUntilIdle();

        EXPECT_EQ(delegate->batches.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(delegate->batches[0].at(1), fixAt(31, 121));
        }
    }
}

TEST_F(LocationManagerTest, StoppingBeforeDeliveryDropsTheFixAndFailuresReachUpdatingManagers) {
    device::LocationManager::setAuthorizationStatus(device::AuthorizationStatus::AuthorizedWhenInUse);
    manager->startUpdatingLocation();
    // The fix is queued, but stopping before the run loop runs means it is never delivered.
    device::LocationManager::deliverLocations({fixAt(30, 120)});
    manager->stopUpdatingLocation();
    env.runUntilIdle();
    EXPECT_TRUE(delegate->batches.empty());

    manager->startUpdatingLocation();
    device::LocationManager::fail("location unknown");
    env.runUntilIdle();
    EXPECT_EQ(delegate->errors, std::vector<std::string>{"location unknown"});
}

TEST_F(LocationManagerTest, ADeviceThatKnowsItsPositionTellsItWhenUpdatingStartsAndWhenAuthorised) {
    manager->startUpdatingLocation();
    // The position is known, but without authorisation nothing is sent.
    device::LocationManager::setPosition(fixAt(31.2, 121.4));
    env.runUntilIdle();
    EXPECT_TRUE(delegate->batches.empty()) << "not authorised yet";

    // Authorising sends the known position to the updating manager on the next run loop pass,
    // after the status change.
    device::LocationManager::setAuthorizationStatus(device::AuthorizationStatus::AuthorizedWhenInUse);
    EXPECT_TRUE(delegate->batches.empty());
    env.runUntilIdle();
    ASSERT_EQ(delegate->batches.size(), 1u);
    EXPECT_EQ(delegate->batches[0], std::vector<device::Location>{fixAt(31.2, 121.4)});
    EXPECT_EQ(delegate->statuses.size(), 1u) << "the change is told before the fix";

    // A second manager starting to update hears of the position later, not inside the call;
    // one that stops before then hears nothing.
    auto late = device::LocationManager::create();
    auto lateDelegate = std::make_shared<RecordingDelegate>();
    late->delegate = lateDelegate;
    late->startUpdatingLocation();
    EXPECT_TRUE(lateDelegate->batches.empty());
    env.runUntilIdle();
    EXPECT_EQ(lateDelegate->batches.size(), 1u);
    // Stopping, restarting and stopping again before the run loop runs sends nothing more, because
    // the manager is not updating when the queued delivery comes.
    late->stopUpdatingLocation();
    late->startUpdatingLocation();
    late->stopUpdatingLocation();
    env.runUntilIdle();
    EXPECT_EQ(lateDelegate->batches.size(), 1u);

    // Changing the position sends the new fix to the manager that is still updating.
    device::LocationManager::setPosition(fixAt(39.9, 116.4));
    env.runUntilIdle();
    ASSERT_EQ(delegate->batches.size(), 2u);
    EXPECT_EQ(delegate->batches[1], std::vector<device::Location>{fixAt(39.9, 116.4)}) << "the device moved";

    // With no known position, restarting updates sends nothing, and position() reads empty.
    device::LocationManager::setPosition(std::nullopt);
    manager->stopUpdatingLocation();
    manager->startUpdatingLocation();
    env.runUntilIdle();
    EXPECT_EQ(delegate->batches.size(), 2u) << "a device that does not know where it is says nothing";
    EXPECT_FALSE(device::LocationManager::position());
}

TEST_F(LocationManagerTest, DistancesAreGreatCircleMetres) {
    // One degree of longitude on the equator, with a 6371 km Earth radius, is 6371000 × π/180 ≈
    // 111195 m.
    EXPECT_NEAR(fixAt(0, 0).distanceFrom(fixAt(0, 1)), 111195, 1);
    // These two points are about 1067 km apart along the great circle, and 2 km of slack allows
    // for the radius used.
    EXPECT_NEAR(fixAt(39.9042, 116.4074).distanceFrom(fixAt(31.2304, 121.4737)), 1067000, 2000);
    // The same point gives exactly zero.
    EXPECT_EQ(fixAt(30, 120).distanceFrom(fixAt(30, 120)), 0);
}

}  // namespace
