#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMKit/LocationCacheDelegate.h"
#include "platform/device/LocationManager.h"

// The one owner of the phone's position. It keeps only plausible fixes (inside the service
// area's window, and more accurate than the last or more than 50 m away from it), converts
// each into the map service's offset coordinates, remembers the last one in memory and in the
// user defaults, and tells weakly held listeners. It also keeps the current service city.
// UI thread only.
class LocationCacheManager : public device::LocationManagerDelegate,
                             public std::enable_shared_from_this<LocationCacheManager> {
public:
    using CoordinateDecrypt = device::Coordinate (*)(void* context, device::Coordinate coordinate);

    static std::shared_ptr<LocationCacheManager> shareInstance();

    // Installs the coordinate-offset function and its context, replacing any earlier pair.
    void setCoordinateDecrypt(CoordinateDecrypt decrypt, void* context);
    void startUpdate();   // asks for when-in-use authorisation, then starts updates
    void stopUpdate();

    bool isGPSFixed() const { return lastLocation.has_value(); }
    // Whether the user allowed positions (always or while in use).
    bool gpsSupport() const;
    // 10 without a fix; 30 for a fix worse than 100 m without a course or at altitude 0; else 20.
    int getPositionType() const;
    std::shared_ptr<device::LocationManager> nativeManager() const { return manager_; }

    // A listener added twice is told twice; removeDelegate removes one entry.
    void addDelegate(const std::shared_ptr<LocationCacheDelegate>& delegate);
    void removeDelegate(const std::shared_ptr<LocationCacheDelegate>& delegate);

    // Makes the city current: stores it and posts "city_changed_notification" when the
    // identifier or the name differs from the stored one. Nothing without both, or with an
    // empty name.
    static void changeCityWithCityId(std::optional<std::int64_t> cityId, std::optional<std::string> cityName);

    void didUpdateLocations(device::LocationManager& manager, const std::vector<device::Location>& locations) override;

    // The last accepted fix, in offset coordinates when an offset function is installed.
    std::optional<device::Location> lastLocation;

private:
    LocationCacheManager() = default;
    void initOnce();
    void trimDelegates();
    void tellDelegates();

    // Which calls a listener wants follows from the interfaces it implements.
    struct StatusFlag {
        bool waitingForFirstUpdate = false;   // the first-location notice is still owed
    };
    struct DelegateObject {
        std::weak_ptr<LocationCacheDelegate> delegate;
        StatusFlag flags;
    };

    std::shared_ptr<device::LocationManager> manager_;
    std::vector<std::shared_ptr<DelegateObject>> delegates_;
    CoordinateDecrypt decrypt_ = nullptr;
    void* decryptContext_ = nullptr;
};
