/*
 * Filters and caches the device position and tells listeners about it. initOnce attaches the
 * native location manager, which then reports batches of fixes to didUpdateLocations. Each fix is
 * tested, optionally offset, and may replace lastLocation; after the batch, the position goes to
 * the user defaults and tellDelegates walks the weakly held listener entries. Expired listeners
 * are trimmed only when a listener is added or removed. The current city lives only in the user
 * defaults, where it is compared before being replaced.
 */
#include "KMKit/LocationCacheManager.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/UserDefaults.h"

namespace {

// Example: the last fix is 30 m accurate and the new one 80 m accurate. The new fix is taken if it
// lies more than 50 m away and dropped if it lies 40 m away.
constexpr double kAcceptAnywayDistance = 50;   // metres

// The service area's window: latitude 2 to 60, longitude 60 to 150, bounds included.
bool isInChina(const device::Location& location) {
    const auto& c = location.coordinate;
    return c.latitude >= 2 && c.latitude <= 60 && c.longitude >= 60 && c.longitude <= 150;
}

bool sameStoredCity(std::int64_t cityId, const std::string& cityName) {
    const auto& defaults = base::UserDefaults::standard();
    const boost::json::value storedId = defaults.objectForKey("last_city_id");
    bool sameId = false;
    // The stored id may come back as a signed, unsigned or floating JSON number. Any other value,
    // or a missing name, counts as a different city.
    if (const auto* number = storedId.if_int64())
        sameId = *number == cityId;
    else if (const auto* number = storedId.if_uint64())
        sameId = cityId >= 0 && *number == static_cast<std::uint64_t>(cityId);
    else if (const auto* number = storedId.if_double())
        sameId = *number == static_cast<double>(cityId);
    const boost::json::value storedName = defaults.objectForKey("last_city_name");
    const auto* name = storedName.if_string();
    return sameId && name && *name == cityName;
}

}  // namespace

std::shared_ptr<LocationCacheManager> LocationCacheManager::shareInstance() {
    static base::SharedInstance<LocationCacheManager> shared([] {
        // Built with new rather than make_shared because the constructor is private. initOnce runs
        // only after a shared_ptr owns the object, since weak_from_this is empty before that.
        std::shared_ptr<LocationCacheManager> manager(new LocationCacheManager);
        manager->initOnce();
        return manager;
    });
    return shared.get();
}

void LocationCacheManager::initOnce() {
    manager_ = device::LocationManager::create();
    manager_->delegate = weak_from_this();
    manager_->desiredAccuracy = device::kLocationAccuracyKilometer;
    manager_->distanceFilter = 5;
}

void LocationCacheManager::setCoordinateDecrypt(CoordinateDecrypt decrypt, void* context) {
    decrypt_ = decrypt;
    decryptContext_ = context;
}

void LocationCacheManager::startUpdate() {
    manager_->requestWhenInUseAuthorization();
    manager_->startUpdatingLocation();
}

void LocationCacheManager::stopUpdate() { manager_->stopUpdatingLocation(); }

bool LocationCacheManager::gpsSupport() const {
    return static_cast<int>(device::LocationManager::authorizationStatus()) > 2;
}

int LocationCacheManager::getPositionType() const {
    if (!lastLocation) return 10;
    // Example: an accuracy of 150 m with course -1 gives 30, while 150 m with a course and
    // altitude 12 gives 20.
    if (lastLocation->horizontalAccuracy > 100 && (lastLocation->course < 0 || lastLocation->altitude == 0)) return 30;
    return 20;
}

void LocationCacheManager::trimDelegates() {
    std::erase_if(delegates_, [](const auto& entry) { return entry->delegate.expired(); });
}

void LocationCacheManager::addDelegate(const std::shared_ptr<LocationCacheDelegate>& delegate) {
    trimDelegates();
    if (!delegate) return;
    auto entry = std::make_shared<DelegateObject>();
    entry->delegate = delegate;
    // The notice is owed even when a fix is already cached. It comes with the next batch that
    // leaves a position, not right away.
    entry->flags.waitingForFirstUpdate = true;
    delegates_.push_back(std::move(entry));
}

void LocationCacheManager::removeDelegate(const std::shared_ptr<LocationCacheDelegate>& delegate) {
    trimDelegates();
    for (auto it = delegates_.begin(); it != delegates_.end(); ++it) {
        if ((*it)->delegate.lock() == delegate) {
            // Only the first matching entry is removed, and returning at once avoids touching the
            // erased iterator.
            delegates_.erase(it);
            return;
        }
    }
}

void LocationCacheManager::didUpdateLocations(device::LocationManager& /*manager*/,
                                              const std::vector<device::Location>& locations) {
    // Fixes are taken in order and window-tested before the offset, so a later fix in a batch is
    // compared with one accepted earlier in the same batch.
    for (const device::Location& fix : locations) {
        if (!isInChina(fix)) continue;
        device::Location location = fix;
        if (decrypt_) location.coordinate = decrypt_(decryptContext_, fix.coordinate);
        const bool accept = !lastLocation || location.horizontalAccuracy <= lastLocation->horizontalAccuracy ||
                            location.distanceFrom(*lastLocation) > kAcceptAnywayDistance;
        if (accept) lastLocation = location;
    }
    // A batch that accepts nothing still stores the earlier fix again and tells the listeners
    // again; with no fix at all, nothing happens.
    if (!lastLocation) return;
    auto& defaults = base::UserDefaults::standard();
    defaults.setDouble("last_loation_lat", lastLocation->coordinate.latitude);
    defaults.setDouble("last_loation_lon", lastLocation->coordinate.longitude);
    tellDelegates();
}

void LocationCacheManager::tellDelegates() {
    // A snapshot: listeners may add or remove listeners while being told, and an entry removed
    // during the walk is still told in it.
    const auto snapshot = delegates_;
    // tellDelegates needs a fix to be present. The fix is copied so that every listener gets the
    // same one.
    const device::Location location = *lastLocation;
    for (const auto& entry : snapshot) {
        const auto delegate = entry->delegate.lock();
        if (!delegate) continue;
        auto* first = dynamic_cast<LocationCacheFirstLocationDelegate*>(delegate.get());
        if (first && entry->flags.waitingForFirstUpdate) {
            entry->flags.waitingForFirstUpdate = false;
            first->didFirstLocationArrived(location);
        }
        if (auto* listener = dynamic_cast<LocationCacheUpdateDelegate*>(delegate.get()))
            listener->didLocationUpdated(location);
    }
}

void LocationCacheManager::changeCityWithCityId(std::optional<std::int64_t> cityId, std::optional<std::string> cityName) {
    if (!cityId || !cityName || cityName->empty()) return;
    if (sameStoredCity(*cityId, *cityName)) return;
    auto& defaults = base::UserDefaults::standard();
    // The city is stored before the notification is posted, so observers that read the defaults
    // see the new city.
    defaults.setString("last_city_name", *cityName);
    defaults.setInteger("last_city_id", *cityId);
    base::NotificationCenter::defaultCenter().post("city_changed_notification");
}
