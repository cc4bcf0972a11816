#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Location.h"

namespace device {

enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, AuthorizedAlways = 3, AuthorizedWhenInUse = 4 };

inline constexpr double kLocationAccuracyBest = -1;
inline constexpr double kLocationAccuracyKilometer = 1000;
inline constexpr double kDistanceFilterNone = -1;

class LocationManager;

// What a location manager tells its owner, always on the UI thread. Every call is optional.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didUpdateLocations(LocationManager& /*manager*/, const std::vector<Location>& /*locations*/) {}
    virtual void didFailWithError(LocationManager& /*manager*/, const std::string& /*error*/) {}
    virtual void didChangeAuthorization(LocationManager& /*manager*/, AuthorizationStatus /*status*/) {}
};

// The phone's location service as one owner sees it: authorisation, starting and stopping
// updates, and fixes and failures reported to the delegate through the run loop, never inside
// the call that caused them. The device behind every manager is a stand-in that tests drive
// through the static control surface; fixes reach only managers that are updating while
// location services are enabled and the application is authorised. UI thread only.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static std::shared_ptr<LocationManager> create();

    std::weak_ptr<LocationManagerDelegate> delegate;
    double desiredAccuracy = kLocationAccuracyBest;   // metres
    double distanceFilter = kDistanceFilterNone;      // metres

    static AuthorizationStatus authorizationStatus();
    static bool locationServicesEnabled();

    // Asks the user for when-in-use authorisation while the status is not determined.
    void requestWhenInUseAuthorization();
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updating_; }

    // Test control surface: the device and its user.
    static void setAuthorizationStatus(AuthorizationStatus status);   // tells every manager of a change
    static void setLocationServicesEnabled(bool enabled);
    static bool isAuthorizationRequestPending();
    static void answerAuthorizationRequest(bool allow);   // when in use, or denied
    static void deliverLocations(const std::vector<Location>& locations);
    // Where the device stands from now on (nullopt: nowhere known). Updating managers get it
    // as a fix, as does a manager that starts updating and one whose application is
    // authorised later, each through the run loop.
    static void setPosition(std::optional<Location> position);
    static std::optional<Location> position();
    static void fail(const std::string& error);            // to every updating manager

private:
    LocationManager() = default;

    bool updating_ = false;
};

}  // namespace device
