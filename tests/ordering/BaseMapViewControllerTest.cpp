/*
 * Tests how BaseMapViewController shares one AJBaseMapView among the map screens of a navigation
 * stack. MapScreen gives the base class a full-size container, and MapApp launches a window whose
 * navigation controller starts on one MapScreen. The fixture authorises location use and starts
 * the location cache, and fix() delivers a position with 10 m accuracy. The map moves to whichever
 * screen is shown, and a still placeholder covers the old screen during a push. Each screen's
 * zoom, centre, flags, marks and selection are restored on return, while initializeMap runs once
 * per screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KMKit/LocationCacheManager.h"
#include "ordering/BaseMapViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/device/LocationManager.h"
#include "platform/harness/Tester.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Make.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// A map screen whose container fills its view.
class MapScreen : public BaseMapViewController {
public:
    std::shared_ptr<ui::View> container;
    int initializations = 0;

protected:
    void viewDidLoad() override {
        // mapContainer is set before the base viewDidLoad runs, so the base finds the container
        // already in place.
        container = ui::make<ui::View>(view()->bounds());
        view()->addSubview(container);
        mapContainer = container;
        BaseMapViewController::viewDidLoad();
    }
    // Counts calls so the tests can tell a first hand-over, which initialises, from a return,
    // which only restores.
    void initializeMap(AJBaseMapView&) override { ++initializations; }
};

class MapApp : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MapScreen> first = ui::make<MapScreen>();
    std::shared_ptr<ui::NavigationController> navigation = ui::make<ui::NavigationController>(first);

    bool didFinishLaunching(const boost::json::object&) override {
        window = ui::make<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return true;
    }
};

// Only the coordinate and accuracy are set; every other field keeps its default.
device::Location fixAt(double latitude, double longitude) {
    device::Location location;
    location.coordinate = {latitude, longitude};
    location.horizontalAccuracy = 10;
    return location;
}

class BaseMapViewControllerTest : public ::testing::Test {
protected:
    BaseMapViewControllerTest() {
        device::LocationManager::setAuthorizationStatus(device::AuthorizationStatus::AuthorizedWhenInUse);
        LocationCacheManager::shareInstance()->startUpdate();
        // Runs whatever the start queued, so each test begins with location updates already
        // running.
        env.runUntilIdle();
    }

    void fix(double latitude, double longitude) {
        device::LocationManager::deliverLocations({fixAt(latitude, longitude)});
        env.runUntilIdle();
    }
    void launch() { ASSERT_TRUE(tester.launch(app)); }
    // The map is a static shared instance that moves between screens rather than belonging to one.
    std::shared_ptr<AJBaseMapView> map() { return BaseMapViewController::sharedMapView(); }

    testsupport::TaskEnvironment env;
    std::shared_ptr<MapApp> app = std::make_shared<MapApp>();
    harness::Tester tester;
};

TEST_F(BaseMapViewControllerTest, ASecondMapScreenBorrowsTheMapAndPoppingRestoresTheFirstExactly) {
    launch();
    ASSERT_TRUE(map());
    EXPECT_EQ(map()->superview(), app->first->container);
    EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{39.916846, 116.396971})) << "no fix: the fixed default";
    EXPECT_EQ(map()->zoomLevel(), 14);
    EXPECT_EQ(app->first->initializations, 1);
    fix(39.9, 116.4);
    // After a fix, the first screen's delayed locate adds exactly one mark, the location mark,
    // which is kept for later comparison.
    env.advance(BaseMapViewController::kLocateDelay);
    ASSERT_EQ(map()->annotations().size(), 1u);
    const auto locationMark = map()->annotations().front();

    // Changes every kind of state the hand-over is expected to save: zoom, centre, two flags, an
    // extra mark and its selection.
    map()->setZoomLevel(15.7);
    map()->setCenterCoordinate({31.2, 121.5});
    map()->scrollEnabled = false;
    map()->showsCompass = true;
    auto mark = sdk::MapPointAnnotation::create({31.21, 121.51});
    map()->addAnnotation(mark);
    map()->selectAnnotation(mark);

    auto second = ui::make<MapScreen>();
    app->navigation->pushViewController(second, true);
    ASSERT_TRUE(app->first->placeHolder()) << "the first keeps a still picture during the transition";
    EXPECT_EQ(app->first->placeHolder()->frame(), app->first->container->bounds());
    EXPECT_EQ(app->first->placeHolder()->superview(), app->first->container);
    env.advance(1);
    EXPECT_FALSE(app->first->placeHolder());
    EXPECT_EQ(map()->superview(), second->container);
    EXPECT_EQ(map()->delegate.lock().get(), static_cast<sdk::MapViewDelegate*>(second.get()));
    // The second screen sees only the location mark and the default flags, and it gets its own
    // single initializeMap call.
    EXPECT_EQ(map()->annotations(), (std::vector{locationMark})) << "the second screen starts from the plain look";
    EXPECT_TRUE(map()->scrollEnabled);
    EXPECT_FALSE(map()->showsCompass);
    EXPECT_EQ(second->initializations, 1);
    // Changes made on the second screen must not leak into what the first screen gets back.
    map()->setZoomLevel(12);
    map()->setCenterCoordinate({22.5, 114});

    app->navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_EQ(map()->superview(), app->first->container);
    EXPECT_FALSE(app->first->placeHolder());
    // 15.7 comes back as the nearest float widened to double, so the zoom level is kept with float
    // precision.
    EXPECT_EQ(map()->zoomLevel(), 15.699999809265137);
    EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{31.2, 121.5}));
    EXPECT_FALSE(map()->scrollEnabled);
    EXPECT_TRUE(map()->showsCompass);
    EXPECT_EQ(map()->annotations(), (std::vector{locationMark, mark}));
    EXPECT_EQ(map()->selectedAnnotations(), (std::vector{mark}));
    EXPECT_EQ(app->first->initializations, 1) << "later hand-overs restore, they do not initialise";
    EXPECT_EQ(map()->lastMapViewController.lock(), app->first);
}

TEST_F(BaseMapViewControllerTest, TheFirstHandOverRecentresOnlyWhenTheMarkIsFarFromTheCentre) {
    struct Case { const char* name; double offset; bool moves; };
    // The recentring threshold lies between these two latitude offsets.
    const Case cases[] = {{"0.005 degrees", 0.005, false}, {"0.02 degrees", 0.02, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate TaskEnvironment for each case, with authorisation and location updates
        // restarted as the fixture does.
        testsupport::TaskEnvironment fresh;
        device::LocationManager::setAuthorizationStatus(device::AuthorizationStatus::AuthorizedWhenInUse);
        LocationCacheManager::shareInstance()->startUpdate();
        fix(39.9, 116.4);
        auto caseApp = std::make_shared<MapApp>();
        ASSERT_TRUE(tester.launch(caseApp));
        env.advance(AJBaseMapView::kFirstFixDelay);
        ASSERT_EQ(map()->annotations().size(), 1u);
        map()->setCenterCoordinate({39.9 + c.offset, 116.4});
        env.advance(BaseMapViewController::kLocateDelay);
        if (c.moves) {
            EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{39.9, 116.4}));
            // Recentring also zooms to 16; a map that stays put keeps the default of 14.
            EXPECT_EQ(map()->zoomLevel(), 16);
        } else {
            EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{39.9 + c.offset, 116.4}));
            EXPECT_EQ(map()->zoomLevel(), 14);
        }
    }
}

TEST_F(BaseMapViewControllerTest, AnAnimatedCentreAskedForWhileCoveredWaitsForTheReappearance) {
    launch();
    app->navigation->pushViewController(ui::make<ui::ViewController>(), false);
    env.runUntilIdle();
    // Asked for while a plain view controller covers the map screen, so after 5 s neither the
    // centre nor the zoom has moved.
    app->first->setMapCenter({30.1, 120.2}, 17, true);
    env.advance(5);
    EXPECT_NE(map()->centerCoordinate(), (device::Coordinate{30.1, 120.2}));
    EXPECT_EQ(map()->zoomLevel(), 14);

    app->navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{30.1, 120.2}));
    EXPECT_EQ(map()->zoomLevel(), 17);

    app->first->setMapCenter({30.5, 120.5}, 12, false);
    EXPECT_EQ(map()->zoomLevel(), 12) << "without animation it applies at once";
}

TEST_F(BaseMapViewControllerTest, ReturningToTheForegroundRecentresOnTheMarkAfterASecond) {
    launch();
    map()->setCenterCoordinate({31, 121});
    base::NotificationCenter::defaultCenter().post(base::kApplicationWillEnterForeground);
    env.advance(2);
    EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{31, 121})) << "no fix and no stored position";

    fix(39.9, 116.4);
    env.advance(AJBaseMapView::kFirstFixDelay);
    map()->setCenterCoordinate({31, 121});
    base::NotificationCenter::defaultCenter().post(base::kApplicationWillEnterForeground);
    // The recentre waits a full kLocateDelay after the notification, so at half of it the centre
    // is unchanged.
    env.advance(BaseMapViewController::kLocateDelay / 2);
    EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{31, 121}));
    env.advance(BaseMapViewController::kLocateDelay / 2);
    EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{39.9, 116.4}));
    EXPECT_EQ(map()->zoomLevel(), 16);
}

TEST_F(BaseMapViewControllerTest, TheFirstFixAddsOneMarkATenthOfASecondLaterAndLaterFixesMoveIt) {
    launch();
    env.advance(BaseMapViewController::kLocateDelay);   // past the first hand-over's own locate
    EXPECT_TRUE(map()->annotations().empty());
    fix(39.9, 116.4);
    // The mark appears only once kFirstFixDelay has fully passed after the fix, and the first mark
    // also centres the map.
    env.advance(AJBaseMapView::kFirstFixDelay / 2);
    EXPECT_TRUE(map()->annotations().empty());
    env.advance(AJBaseMapView::kFirstFixDelay / 2);
    ASSERT_EQ(map()->annotations().size(), 1u);
    EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{39.9, 116.4}));
    const auto view = map()->viewForAnnotation(map()->annotations().front());
    ASSERT_TRUE(view);
    // The mark's view must be the one built for the location reuse identifier.
    EXPECT_EQ(view->reuseIdentifier(), "locationReuseIdentify");

    fix(39.95, 116.45);
    env.advance(1);
    ASSERT_EQ(map()->annotations().size(), 1u);
    EXPECT_EQ(map()->annotations().front()->coordinate, (device::Coordinate{39.95, 116.45}));
    EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{39.9, 116.4})) << "later fixes move only the mark";
}

}  // namespace
