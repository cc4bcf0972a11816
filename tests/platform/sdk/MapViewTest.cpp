/*
 * Tests MapView inside a window, using harness::Tester gestures that find it by the accessibility
 * identifier "map". The fixture makes a 320 by 480 map centred on kBeijing at zoom 16, so that
 * place sits at the point 160,240. RecordingDelegate logs each region report with the camera as it
 * stands at that moment. The tests cover how drags and pinches move the camera, the order of
 * will/did reports for plain, animated and gesture changes, the zoom range and precision,
 * annotation view placement and reuse, overlay renderers, snapshots and describe().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "platform/harness/Tester.h"
#include "platform/sdk/MapView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using harness::accessibility;

// Writes down every region report with the camera as it stands at that moment, and marks
// annotations with views it reuses by identifier.
class RecordingDelegate : public sdk::MapViewDelegate {
public:
    void regionWillChange(sdk::MapView& map, bool animated) override { note("will", map, animated); }
    void regionDidChange(sdk::MapView& map, bool animated) override { note("did", map, animated); }
    // Asks the map for a put-aside view under "mark" first, so a view taken off with its
    // annotation comes back here. A new view is made only when there is none. The 20 by 30 image
    // and the 0,-15 offset give the frames the annotation test checks.
    std::shared_ptr<sdk::MapAnnotationView> viewForAnnotation(
        sdk::MapView& map, const std::shared_ptr<sdk::MapPointAnnotation>& annotation) override {
        auto view = map.dequeueReusableAnnotationView("mark");
        if (!view) view = sdk::MapAnnotationView::create(annotation, "mark");
        view->setImage(ui::Image::withColor(ui::Color::blackColor(), {20, 30}));
        view->centerOffset = {0, -15};
        return view;
    }
    std::shared_ptr<sdk::MapPolylineRenderer> rendererForOverlay(sdk::MapView&,
                                                                 const std::shared_ptr<sdk::MapPolyline>& line) override {
        auto renderer = std::make_shared<sdk::MapPolylineRenderer>();
        renderer->polyline = line;
        renderer->lineWidth = 3;
        return renderer;
    }

    std::vector<std::string> events;

private:
    // Four fixed decimals make a 256-point drag at zoom 16 show as 116.3945. {:g} prints the zoom
    // as 16 or 15 with no trailing zeros.
    void note(const char* what, sdk::MapView& map, bool animated) {
        events.push_back(fmt::format("{}{} {:.4f},{:.4f} z{:g}", what, animated ? " animated" : "",
                                     map.centerCoordinate().latitude, map.centerCoordinate().longitude, map.zoomLevel()));
    }
};

class MapViewTest : public ::testing::Test {
protected:
    // The map goes into a visible window's view so that Tester gestures can reach it by
    // identifier. The region reports caused by the setup itself are then cleared, so each test's
    // log starts empty.
    MapViewTest() {
        auto screen = ui::make<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        map->accessibilityIdentifier = "map";
        map->delegate = delegate;
        screen->view()->addSubview(map);
        map->setCenterCoordinate(kBeijing);
        map->setZoomLevel(16);
        delegate->events.clear();
    }

    static constexpr device::Coordinate kBeijing{39.9, 116.4};
    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<sdk::MapView> map = sdk::MapView::create({0, 0, 320, 480});
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    harness::Tester tester;
};

TEST_F(MapViewTest, ADragMovesTheCentreByTheMercatorScaleOfTheZoomLevel) {
    // Worked case: at zoom 16 a 100-point drag east moves the centre west by 100 * 360 / 16777216,
    // about 0.00215 degrees. Latitude gets the looser 1e-6 because the north-south expectation
    // uses a linear scale, which Mercator only approximates near the equator.
    struct Case { const char* name; device::Coordinate start; double zoom; ui::Point drag; double dLatitude, dLongitude; };
    // East-west: n points are n * 360 / (256 * 2^z) degrees; near the equator north-south too.
    const Case cases[] = {
        {"east at 16", kBeijing, 16, {100, 0}, 0, -100 * 360.0 / (256 * 65536)},
        {"west at 12", kBeijing, 12, {-64, 0}, 0, 64 * 360.0 / (256 * 4096)},
        {"north at the equator", {0, 10}, 10, {0, 50}, 50 * 360.0 / (256 * 1024), 0},
        {"fraction of a level", {0, 10}, 10.5, {-30, 0}, 0, 30 * 360.0 / (256 * std::exp2(10.5))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        map->setCenterCoordinate(c.start);
        map->setZoomLevel(c.zoom);
        ASSERT_TRUE(tester.drag(accessibility("map"), c.drag));
        EXPECT_NEAR(map->centerCoordinate().latitude - c.start.latitude, c.dLatitude, 1e-6);
        EXPECT_NEAR(map->centerCoordinate().longitude - c.start.longitude, c.dLongitude, 1e-9);
        // The place that was at the centre went with the fingers.
        const ui::Point old = map->pointForCoordinate(c.start);
        // 160,240 is the centre of the 320 by 480 frame.
        EXPECT_NEAR(old.x, 160 + c.drag.x, 1e-6);
        EXPECT_NEAR(old.y, 240 + c.drag.y, 1e-6);
    }
}

TEST_F(MapViewTest, RegionReportsComeInTheDocumentedOrder) {
    // The will report shows the old camera and the did report shows the new one.
    map->setCenterCoordinate({39.91, 116.41});
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will 39.9000,116.4000 z16", "did 39.9100,116.4100 z16"}))
        << "a plain set reports both before it returns";

    delegate->events.clear();
    // When animated, only will is reported now. did follows after kAnimationSeconds on the
    // environment's clock, and isRegionChanging stays true until then.
    map->setZoomLevel(14, true);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will animated 39.9100,116.4100 z16"}));
    env.advance(sdk::MapView::kAnimationSeconds - 0.01);
    EXPECT_EQ(delegate->events.size(), 1u) << "did-change waits for the end of the animation";
    EXPECT_TRUE(map->isRegionChanging());
    env.advance(0.01);
    EXPECT_EQ(delegate->events.back(), "did animated 39.9100,116.4100 z14");
    EXPECT_FALSE(map->isRegionChanging());

    delegate->events.clear();
    // An animated centre move is followed by a plain zoom before the move ends. The running
    // animation is reported done at its target kBeijing, still at z14, before the zoom's own pair.
    map->setCenterCoordinate(kBeijing, true);
    map->setZoomLevel(16);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will animated 39.9100,116.4100 z14",
                                                          "did animated 39.9000,116.4000 z14",
                                                          "will 39.9000,116.4000 z14", "did 39.9000,116.4000 z16"}))
        << "a change during an animation finishes the running one first";
    env.advance(1);
    EXPECT_EQ(delegate->events.size(), 4u) << "the finished animation reports nothing more";

    delegate->events.clear();
    // A 256-point drag east at zoom 16 moves the centre 256 * 360 / (256 * 65536), about 0.0055
    // degrees, west to 116.3945. The pinch to half the finger distance drops one level, 16 to 15.
    // Each gesture gives one plain will/did pair.
    ASSERT_TRUE(tester.drag(accessibility("map"), std::vector<ui::Point>{{0, 0}, {256, 0}}));
    ASSERT_TRUE(tester.pinch(accessibility("map"), {1, 0.5}));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will 39.9000,116.4000 z16", "did 39.9000,116.3945 z16",
                                                          "will 39.9000,116.3945 z16", "did 39.9000,116.3945 z15"}));
}

TEST_F(MapViewTest, ZoomIsHeldInSinglePrecisionWithinTheLevelRange) {
    // Zoom is stored as a float, so 15.7 reads back as the nearest float value. 25 is clamped to
    // the maximum of 19.
    map->setZoomLevel(15.7);
    EXPECT_EQ(map->zoomLevel(), 15.699999809265137);
    map->setZoomLevel(25);
    EXPECT_EQ(map->zoomLevel(), 19);
    // A pinch changes zoom by log2 of the distance ratio: log2(0.25) = -2, so 19 becomes 17.
    ASSERT_TRUE(tester.pinch(accessibility("map"), {1, 0.25}));
    EXPECT_EQ(map->zoomLevel(), 17) << "halving the fingers' distance twice zooms out two levels";

    // The default range applies only to maps made after the call. other clamps 1 up to 4, while
    // map keeps 19 as its maximum.
    sdk::MapView::setDefaultZoomLevelRange(4, 18.5);
    auto other = sdk::MapView::create({0, 0, 100, 100});
    EXPECT_EQ(other->minZoomLevel(), 4);
    EXPECT_EQ(other->maxZoomLevel(), 18.5);
    other->setZoomLevel(1);
    EXPECT_EQ(other->zoomLevel(), 4);
    EXPECT_EQ(map->maxZoomLevel(), 19) << "a map made before keeps its range";
}

TEST_F(MapViewTest, SwitchedOffGesturesLeaveTheMapWhereItIs) {
    map->scrollEnabled = false;
    map->zoomEnabled = false;
    // The gestures' return values go unchecked here. What matters is that the centre, the zoom and
    // the report log all stay as they were.
    tester.drag(accessibility("map"), ui::Point{100, 100});
    tester.pinch(accessibility("map"), {1, 2});
    EXPECT_EQ(map->centerCoordinate(), kBeijing);
    EXPECT_EQ(map->zoomLevel(), 16);
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(MapViewTest, AnnotationViewsStandOnTheirCoordinateAndAreReused) {
    auto mark = sdk::MapPointAnnotation::create(kBeijing);
    map->addAnnotation(mark);
    // The map asks the delegate for the view. Its 20 by 30 image, centred on 160,240 and raised by
    // 15, gives the origin 150,210.
    auto view = map->viewForAnnotation(mark);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame(), (ui::Rect{150, 210, 20, 30})) << "centre on the point, moved up by the offset";

    // The view follows its coordinate: a drag of 40,-20 shifts its origin from 150,210 to 190,190.
    ASSERT_TRUE(tester.drag(accessibility("map"), ui::Point{40, -20}));
    EXPECT_NEAR(view->frame().x(), 190, 1e-6);
    EXPECT_NEAR(view->frame().y(), 190, 1e-6);

    map->selectAnnotation(mark);
    EXPECT_EQ(map->selectedAnnotations().size(), 1u);
    // Removing the annotation also drops it from the selection and takes its view off the map. The
    // view is then put aside under "mark" for reuse.
    map->removeAnnotation(mark);
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_TRUE(map->selectedAnnotations().empty());
    EXPECT_EQ(view->superview(), nullptr);

    auto second = sdk::MapPointAnnotation::create({39.91, 116.4});
    map->addAnnotation(second);
    EXPECT_EQ(map->viewForAnnotation(second), view) << "the delegate got the put-aside view back";
    EXPECT_EQ(view->annotation, second);
    // The only put-aside view went to second, so nothing is left under "mark".
    EXPECT_EQ(map->dequeueReusableAnnotationView("mark"), nullptr);

    map->selectAnnotation(mark);
    EXPECT_TRUE(map->selectedAnnotations().empty()) << "a removed annotation cannot be selected";
}

TEST_F(MapViewTest, OverlaysSnapshotsAndDescription) {
    auto line = sdk::MapPolyline::create(kBeijing, {39.91, 116.41});
    map->addOverlay(line);
    // rendererForOverlay gives back the delegate's renderer, with line width 3, while the overlay
    // is on the map, and nullptr once it is removed.
    ASSERT_TRUE(map->rendererForOverlay(line));
    EXPECT_EQ(map->rendererForOverlay(line)->lineWidth, 3);
    map->removeOverlay(line);
    EXPECT_TRUE(map->overlays().empty());
    EXPECT_EQ(map->rendererForOverlay(line), nullptr);

    const auto snapshot = map->takeSnapshotInRect({0, 0, 320, 200});
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->size(), (ui::Size{320, 200}));
    // snapshotCount is read on the class rather than on this map. The one takeSnapshotInRect here
    // makes it 1.
    EXPECT_EQ(sdk::MapView::snapshotCount(), 1);

    map->setZoomLevel(15.5);
    map->addAnnotation(sdk::MapPointAnnotation::create({39.905, 116.401}));
    // describe() is matched by substring: the centre to six decimals with zoom 15.5, and a mark
    // entry at the added annotation's coordinate.
    const std::string shown = map->describe();
    EXPECT_NE(shown.find("centre=39.900000,116.400000 zoom=15.5"), std::string::npos) << shown;
    EXPECT_NE(shown.find("mark=39.905000,116.401000"), std::string::npos) << shown;
}

}  // namespace
