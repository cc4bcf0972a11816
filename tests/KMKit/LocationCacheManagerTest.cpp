/*
 * Tests of the shared location cache. Fixes are pushed through the device location manager, and
 * the cache keeps those inside a latitude and longitude window that pass an accuracy-and-distance
 * rule. It passes kept fixes through an optional coordinate converter, stores the last one in user
 * defaults and tells registered listeners. The fixture grants permission, starts updates and
 * drains the queue before each test; deliver drains it again after every batch, so checks run only
 * once queued work is done. Further tests cover listener registration and removal, permission and
 * stopping, the position type and the city-change notice.
 */
#include <gtest/gtest.h>

#include "KMKit/LocationCacheManager.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Builds a fix with only coordinate and horizontal accuracy set; 65 m is the default, and the
// accuracy tests use it as the last fix's accuracy.
device::Location fixAt(double latitude, double longitude, double accuracy = 65) {
    device::Location location;
    location.coordinate = {latitude, longitude};
    location.horizontalAccuracy = accuracy;
    return location;
}

// A point `metres` north of `from`.
device::Location northOf(const device::Location& from, double metres, double accuracy) {
    // Metres in one degree of latitude on a sphere with the mean Earth radius, about 111195. So 50
    // m is about 0.00045 degrees, added to the latitude only, which keeps the point on the same
    // meridian.
    constexpr double kMetresPerDegree = 6371008.8 * 3.14159265358979323846 / 180;
    return fixAt(from.coordinate.latitude + metres / kMetresPerDegree, from.coordinate.longitude, accuracy);
}

// A listener that counts what it is told; `alsoFirst` and `alsoUpdates` pick the calls it implements.
class FullListener : public LocationCacheFirstLocationDelegate, public LocationCacheUpdateDelegate {
public:
    // Counts first-fix notices and runs onFirst, if set, from inside the notification, so a test
    // can change the listener list in the middle of a walk.
    void didFirstLocationArrived(const device::Location&) override {
        ++firsts;
        if (onFirst) onFirst();
    }
    // Keeps the last location it was given, so a test can check exactly what listeners received.
    void didLocationUpdated(const device::Location& location) override {
        ++updates;
        last = location;
    }
    int firsts = 0;
    int updates = 0;
    device::Location last;
    std::function<void()> onFirst;
};

// Implements only the update delegate, showing that listeners without the first-fix call still
// receive updates.
class UpdatesOnlyListener : public LocationCacheUpdateDelegate {
public:
    void didLocationUpdated(const device::Location&) override { ++updates; }
    int updates = 0;
};

class LocationCacheManagerTest : public ::testing::Test {
protected:
    LocationCacheManagerTest() {
        // Permission is granted before startUpdate so fixes are taken at once. The permission test
        // shows that, after a restart, startUpdate leaves a request pending and ignores fixes
        // until it is answered.
        device::LocationManager::setAuthorizationStatus(device::AuthorizationStatus::AuthorizedWhenInUse);
        cache->startUpdate();
        env.runUntilIdle();
    }

    void deliver(const std::vector<device::Location>& batch) {
        // The cache's filtering and notices run on queued tasks, so the queue is drained before
        // any check.
        device::LocationManager::deliverLocations(batch);
        env.runUntilIdle();
    }

    testsupport::TaskEnvironment env;
    // Declared after env, so the shared instance is fetched within the environment, before the
    // constructor body starts updates on it.
    std::shared_ptr<LocationCacheManager> cache = LocationCacheManager::shareInstance();
};

TEST_F(LocationCacheManagerTest, OnlyFixesInsideTheWindowAreKept) {
    struct Case { const char* name; device::Location fix; bool kept; };
    // The window is inclusive at both ends: latitude 2 to 60 and longitude 60 to 150. A step of
    // 0.001 past any edge leaves lastLocation as it was.
    const Case cases[] = {
        {"latitude 2", fixAt(2, 100), true},
        {"latitude 60", fixAt(60, 100), true},
        {"longitude 60", fixAt(30, 60), true},
        {"longitude 150", fixAt(30, 150), true},
        {"latitude 1.999", fixAt(1.999, 100), false},
        {"longitude 150.001", fixAt(30, 150.001), false},
        {"latitude 60.001", fixAt(60.001, 100), false},
        {"longitude 59.999", fixAt(30, 59.999), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = cache->lastLocation;
        deliver({c.fix});
        // A rejected fix leaves the previous value, which may be the fix kept by the case before.
        EXPECT_EQ(cache->lastLocation, c.kept ? c.fix : before);
    }
}

TEST_F(LocationCacheManagerTest, ALessAccurateFixReplacesTheLastOnlyMoreThanFiftyMetresAway) {
    const device::Location last = fixAt(31.2, 121.5, 65);
    struct Case { const char* name; device::Location fix; bool replaces; };
    // A fix whose horizontal accuracy is no worse than the last one's (65) replaces it wherever it
    // lies. A worse one (100) replaces it only when more than 50 m away, so 49.99 m keeps the last
    // fix and 50.01 m replaces it.
    const Case cases[] = {
        {"as accurate, far away", fixAt(39.9, 116.4, 65), true},
        {"as accurate, same place", fixAt(31.2, 121.5, 65), true},
        {"more accurate, close by", northOf(last, 10, 30), true},
        {"less accurate, 49.99 m away", northOf(last, 49.99, 100), false},
        {"less accurate, 50.01 m away", northOf(last, 50.01, 100), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case, so every fix is judged against the same 65 m fix.
        cache->lastLocation = last;
        deliver({c.fix});
        EXPECT_EQ(cache->lastLocation, c.replaces ? c.fix : last);
    }
}

TEST_F(LocationCacheManagerTest, LaterFixesOfABatchAreJudgedAgainstTheOnesAcceptedBefore) {
    const device::Location first = fixAt(31.2, 121.5, 65);
    const device::Location nearbyButWorse = northOf(first, 20, 80);
    const device::Location farAndWorse = northOf(first, 500, 80);
    // first is kept. nearbyButWorse (accuracy 80, 20 m away) is judged against first and dropped.
    // farAndWorse is 500 m from first and kept, so each fix is compared with the last one kept
    // inside the batch.
    deliver({first, nearbyButWorse, farAndWorse});
    EXPECT_EQ(cache->lastLocation, farAndWorse);
}

TEST_F(LocationCacheManagerTest, FixesAreOffsetBeforeAnyoneSeesThemAndTheStoredPositionSurvivesARestart) {
    // Statics, because the converter is a lambda without captures that gets its state through the
    // context pointer; conversions is reset since its value outlives a single run.
    static int conversions = 0;
    static int context = 0;
    conversions = 0;
    // The converter receives the context pointer it was registered with, and its result becomes
    // the fix's coordinate. Altitude, course, speed, vertical accuracy and timestamp pass through
    // unchanged.
    cache->setCoordinateDecrypt(
        [](void* passed, device::Coordinate coordinate) {
            EXPECT_EQ(passed, &context);
            ++conversions;
            return device::Coordinate{coordinate.latitude + 0.002, coordinate.longitude + 0.005};
        },
        &context);
    auto listener = std::make_shared<FullListener>();
    cache->addDelegate(listener);

    device::Location fix = fixAt(31.2, 121.5);
    fix.altitude = 12;
    fix.course = 90;
    fix.speed = 3;
    fix.verticalAccuracy = 10;
    fix.timestamp = 1780272000;
    deliver({fixAt(0, 0), fix});

    EXPECT_EQ(conversions, 1);   // the fix outside the window is not converted
    device::Location offset = fix;
    offset.coordinate = {31.2 + 0.002, 121.5 + 0.005};
    // The cache and its listeners both get the converted fix, not the raw one.
    EXPECT_EQ(cache->lastLocation, offset);
    EXPECT_EQ(listener->last, offset);

    // After a restart the converted coordinates are still in user defaults, yet the new instance
    // reports no GPS fix, so a stored position does not count as one.
    env.restart();
    EXPECT_DOUBLE_EQ(base::UserDefaults::standard().doubleForKey("last_loation_lat"), offset.coordinate.latitude);
    EXPECT_DOUBLE_EQ(base::UserDefaults::standard().doubleForKey("last_loation_lon"), offset.coordinate.longitude);
    EXPECT_FALSE(LocationCacheManager::shareInstance()->isGPSFixed());
}

TEST_F(LocationCacheManagerTest, ABatchWithoutAnyKeptFixWritesNothingAndTellsNobody) {
    auto listener = std::make_shared<FullListener>();
    cache->addDelegate(listener);

    // Both fixes lie outside the window, one at latitude 1 and one at longitude 151.
    deliver({fixAt(1, 100), fixAt(30, 151)});

    EXPECT_FALSE(cache->isGPSFixed());
    EXPECT_FALSE(base::UserDefaults::standard().hasKey("last_loation_lat"));
    EXPECT_FALSE(base::UserDefaults::standard().hasKey("last_loation_lon"));
    EXPECT_EQ(listener->firsts + listener->updates, 0);

    deliver({fixAt(30, 120)});
    EXPECT_EQ(listener->firsts, 1);   // the first-fix notice was still owed
    EXPECT_EQ(listener->updates, 1);
}

TEST_F(LocationCacheManagerTest, ListenersAreToldOnceForTheFirstFixAndOnEveryBatch) {
    auto early = std::make_shared<FullListener>();
    auto updatesOnly = std::make_shared<UpdatesOnlyListener>();
    cache->addDelegate(early);
    cache->addDelegate(updatesOnly);

    // Updates come once per batch, and the first-fix notice comes once per listener.
    deliver({fixAt(30, 120)});
    deliver({fixAt(30.5, 120)});
    EXPECT_EQ(early->firsts, 1);
    EXPECT_EQ(early->updates, 2);
    EXPECT_EQ(updatesOnly->updates, 2);

    // A listener added after the first fix gets nothing from addDelegate itself; its own first-fix
    // notice comes with the next batch that keeps a fix.
    auto late = std::make_shared<FullListener>();
    cache->addDelegate(late);
    EXPECT_EQ(late->firsts, 0);
    deliver({fixAt(31, 120)});
    EXPECT_EQ(late->firsts, 1);
    EXPECT_EQ(late->updates, 1);
}

TEST_F(LocationCacheManagerTest, AListenerAddedTwiceIsToldTwiceUntilOneEntryIsRemoved) {
    auto listener = std::make_shared<UpdatesOnlyListener>();
    // The list keeps duplicates, and each removeDelegate takes out one entry: two notices, then
    // one, then none.
    cache->addDelegate(listener);
    cache->addDelegate(listener);
    deliver({fixAt(30, 120)});
    EXPECT_EQ(listener->updates, 2);

    cache->removeDelegate(listener);
    deliver({fixAt(31, 120)});
    EXPECT_EQ(listener->updates, 3);

    cache->removeDelegate(listener);
    deliver({fixAt(32, 120)});
    EXPECT_EQ(listener->updates, 3);
}

TEST_F(LocationCacheManagerTest, AListenerRemovedDuringTheWalkIsStillToldInItAndAFreedOneIsSkipped) {
    auto remover = std::make_shared<FullListener>();
    auto removed = std::make_shared<UpdatesOnlyListener>();
    auto freed = std::make_shared<UpdatesOnlyListener>();
    // remover drops removed from inside the first batch's notices. removed is still told in that
    // batch and is left out only from the next one on.
    remover->onFirst = [this, &removed] { cache->removeDelegate(removed); };
    cache->addDelegate(remover);
    cache->addDelegate(removed);
    cache->addDelegate(freed);
    // The test's handle to freed is dropped before any fix; the walk is expected to pass over that
    // entry and still reach the others.
    freed.reset();

    deliver({fixAt(30, 120)});
    EXPECT_EQ(removed->updates, 1);
    deliver({fixAt(31, 120)});
    EXPECT_EQ(removed->updates, 1);
    EXPECT_EQ(remover->updates, 2);
}

TEST_F(LocationCacheManagerTest, StartingAsksForPermissionAndStoppingEndsTheFixes) {
    // The restart gives a fresh instance whose startUpdate asks for permission; until the request
    // is answered, a fix inside the window is not kept.
    env.restart();
    auto fresh = LocationCacheManager::shareInstance();
    fresh->startUpdate();
    EXPECT_TRUE(device::LocationManager::isAuthorizationRequestPending());
    deliver({fixAt(30, 120)});
    EXPECT_FALSE(fresh->isGPSFixed());   // nothing arrives before the user allows it

    device::LocationManager::answerAuthorizationRequest(true);
    deliver({fixAt(30, 120)});
    EXPECT_TRUE(fresh->isGPSFixed());

    // After stopUpdate a later fix inside the window is not kept, so lastLocation stays the 30,
    // 120 fix.
    fresh->stopUpdate();
    deliver({fixAt(40, 120)});
    EXPECT_EQ(fresh->lastLocation, fixAt(30, 120));
}

TEST_F(LocationCacheManagerTest, ThePositionTypeFollowsTheLastFixAndSupportFollowsThePermission) {
    const auto at = [](double accuracy, double course, double altitude) {
        device::Location location = fixAt(31.2, 121.5, accuracy);
        location.course = course;
        location.altitude = altitude;
        return location;
    };
    // The type is 10 with no fix and 20 for a 65 m fix. A 200 m fix gives 30 unless it has both a
    // course (90 rather than -1) and a nonzero altitude, which gives 20.
    struct Case { const char* name; std::optional<device::Location> last; int type; };
    const Case cases[] = {
        {"no fix", std::nullopt, 10},
        {"fine fix", at(65, -1, 0), 20},
        {"coarse without course", at(200, -1, 12), 30},
        {"coarse at altitude 0", at(200, 90, 0), 30},
        {"coarse with course and altitude", at(200, 90, 12), 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cache->lastLocation = c.last;
        EXPECT_EQ(cache->getPositionType(), c.type);
    }

    struct Permission { device::AuthorizationStatus status; bool supported; };
    // Support is true for the two authorized statuses; not determined and denied both give false.
    const Permission permissions[] = {
        {device::AuthorizationStatus::NotDetermined, false}, {device::AuthorizationStatus::Denied, false},
        {device::AuthorizationStatus::AuthorizedAlways, true}, {device::AuthorizationStatus::AuthorizedWhenInUse, true}};
    for (const auto& p : permissions) {
        SCOPED_TRACE(static_cast<int>(p.status));
        device::LocationManager::setAuthorizationStatus(p.status);
        EXPECT_EQ(cache->gpsSupport(), p.supported);
    }

    // The underlying manager is set to kilometre accuracy with a 5 m distance filter, and it is
    // updating because the fixture started it.
    const auto manager = cache->nativeManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->desiredAccuracy, device::kLocationAccuracyKilometer);
    EXPECT_EQ(manager->distanceFilter, 5);
    EXPECT_TRUE(manager->isUpdatingLocation());
}

TEST_F(LocationCacheManagerTest, ChangingTheCityStoresItAndPostsOnlyWhenItDiffers) {
    int posts = 0;
    // The observer captures posts by reference, so it is removed before the test returns.
    base::NotificationCenter::defaultCenter().addObserver(this, "city_changed_notification",
                                                          [&posts](const base::Notification&) { ++posts; });
    struct Case { const char* name; std::optional<std::int64_t> id; std::optional<std::string> cityName; int posts; std::int64_t storedId; const char* storedName; };
    // Cases run in order on the same defaults. A post comes only when the identifier or the name
    // differs from the stored one. An empty name, a missing identifier or a missing name stores
    // nothing and posts nothing, so 310000 and its name stay stored.
    const Case cases[] = {
        {"first city", 310100, "上海", 1, 310100, "上海"},
        {"same city", 310100, "上海", 0, 310100, "上海"},
        {"new name, same identifier", 310100, "上海市", 1, 310100, "上海市"},
        {"new identifier, same name", 310000, "上海市", 1, 310000, "上海市"},
        {"empty name", 110100, "", 0, 310000, "上海市"},
        {"no identifier", std::nullopt, "北京", 0, 310000, "上海市"},
        {"no name", 110100, std::nullopt, 0, 310000, "上海市"},
    };
    auto& defaults = base::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posts = 0;
        LocationCacheManager::changeCityWithCityId(c.id, c.cityName);
        EXPECT_EQ(posts, c.posts);
        EXPECT_EQ(defaults.objectForKey("last_city_id"), boost::json::value(c.storedId));
        EXPECT_EQ(defaults.stringForKey("last_city_name"), c.storedName);
    }
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
