/*
 * Tests the slide bar, a row of equal slots, one per stop. A knob image is centred on the selected
 * slot, the bar draws dots, a track and labels, and a delegate is told of selection changes. Stops
 * come from setSlideItems or from updateWithVisibleVA. The latter builds a plain-wash stop first,
 * then one stop per service, and rebuilds only for a new city. The fixture places each bar in the
 * shown screen. Taps and drags are aimed by adding a one-point marker at the wanted x, letting the
 * tester act on it, then removing the marker.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KMKit/KMVisibleVAModel.h"
#include "KMUIKit/KMSlideBar.h"
#include "KMUIKit/UIColorKMKit.h"
#include "platform/harness/Tester.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class RecordingSlideDelegate : public KMSlideBarDelegate {
public:
    std::vector<std::int64_t> reports;
    void onSelectionIndexChange(std::int64_t index) override { reports.push_back(index); }
};

// Builds btn_desc from the name, so the tests can check that a stop's desc is taken from it.
std::shared_ptr<KMVisibleVAModel> service(std::int64_t vaId, std::string name, std::optional<std::string> pictag) {
    auto va = std::make_shared<KMVisibleVAModel>();
    va->vaId = vaId;
    va->name = std::move(name);
    va->btn_desc = "我要" + *va->name;
    va->pictag = std::move(pictag);
    return va;
}

std::vector<std::shared_ptr<KMSlideItem>> stops(int count) {
    std::vector<std::shared_ptr<KMSlideItem>> items;
    for (int i = 0; i < count; ++i) {
        auto item = KMSlideItem::create();
        item->vaId = i;
        item->name = "stop" + std::to_string(i);
        // Stop i takes the off and on names of entry i in the bar's loaded image table.
        item->image = ui::Image::named(KMSlideBar::loadedImageArray[static_cast<std::size_t>(i)].off);
        item->highlightedImage = ui::Image::named(KMSlideBar::loadedImageArray[static_cast<std::size_t>(i)].on);
        items.push_back(item);
    }
    return items;
}

class KMSlideBarTest : public ::testing::Test {
protected:
    // A bar of the given width in the shown screen, reporting to `listener`.
    std::shared_ptr<KMSlideBar> makeBar(double width) {
        // The bar is 70 points tall, and the knob and track sit at y 22 within it.
        auto bar = KMSlideBar::create({0, 100, width, 70});
        bar->delegate = listener;
        screen.root->view()->addSubview(bar);
        return bar;
    }

    // A finger on the bar at x (in the bar), on the track's height.
    bool tapAt(const std::shared_ptr<KMSlideBar>& bar, double x) {
        return withMarker(bar, x, [&] { return tester.tap(harness::accessibility("finger")); });
    }
    bool dragFrom(const std::shared_ptr<KMSlideBar>& bar, double x, double dx) {
        return withMarker(bar, x, [&] {
            // A drag in two equal steps, across only, starting on the marker.
            return tester.drag(harness::accessibility("finger"), std::vector<ui::Point>{{0, 0}, {dx / 2, 0}, {dx, 0}});
        });
    }

    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();
    harness::Tester tester;
    std::shared_ptr<RecordingSlideDelegate> listener = std::make_shared<RecordingSlideDelegate>();

private:
    // An untouchable mark centred at the point, so that the finger lands on the bar there.
    template <class Action>
    bool withMarker(const std::shared_ptr<KMSlideBar>& bar, double x, Action action) {
        // A one-point square centred on (x, 22) in the bar's coordinates.
        auto marker = ui::make<ui::View>(ui::Rect{x - 0.5, 21.5, 1, 1});
        // With interaction off, hit testing passes through the marker, so the touch counts as a
        // touch on the bar at that point.
        marker->userInteractionEnabled = false;
        marker->accessibilityIdentifier = "finger";
        bar->addSubview(marker);
        const bool reached = action();
        marker->removeFromSuperview();
        return reached;
    }
};

TEST_F(KMSlideBarTest, ThreeStopsOnThreeHundredTwentyPointsSitInSlotsOfOneHundredSix) {
    auto bar = makeBar(320);
    bar->setSlideItems(stops(3));
    // 320 / 3 = 106.67, cut to 106. Slot i is centred at 53 + 106 i, which gives 53, 159 and 265.
    EXPECT_EQ(bar->perItemWidth(), 106);
    const double knobCentres[] = {53, 159, 265};
    // Selecting from last to first makes each call a real change, so the knob moves every time.
    for (std::int64_t i : {2, 1, 0}) {
        bar->setSelectionIndex(i);
        EXPECT_EQ(bar->slideImageView->center(), (ui::Point{knobCentres[i], 22}));
    }

    const auto ops = bar->render().ops();
    std::vector<ui::Rect> dots;
    std::vector<ui::Rect> trackFills;
    std::vector<std::pair<std::string, ui::Rect>> labels;
    for (const auto& op : ops) {
        if (op.kind == ui::CanvasOp::Kind::FillEllipse) dots.push_back(op.rect);
        if (op.kind == ui::CanvasOp::Kind::FillRect && op.rect.height() == 4) trackFills.push_back(op.rect);
        if (op.kind == ui::CanvasOp::Kind::Text) labels.emplace_back(op.text, op.rect);
    }
    // Each 12-point dot is centred on a slot centre at y 22: 53 - 6 = 47 and 22 - 6 = 16.
    EXPECT_EQ(dots, (std::vector<ui::Rect>{{47, 16, 12, 12}, {153, 16, 12, 12}, {259, 16, 12, 12}}));
    EXPECT_EQ(trackFills, (std::vector<ui::Rect>{{57, 20, 206, 4}, {57, 20, 206, 4}}))
        << "the track is filled again over the dots' outlines";
    ASSERT_EQ(labels.size(), 4u);
    // Each label fills its 106-wide slot from y 42. A fourth text repeats the chosen stop's name,
    // and the last drawing op uses the main colour.
    EXPECT_EQ(labels[0], (std::pair<std::string, ui::Rect>{"stop0", {0, 42, 106, 30}}));
    EXPECT_EQ(labels[2], (std::pair<std::string, ui::Rect>{"stop2", {212, 42, 106, 30}}));
    EXPECT_EQ(labels[3].first, "stop0") << "the chosen stop's name again, on top";
    EXPECT_EQ(ops.back().color, KMKit::mainColor());
}

TEST_F(KMSlideBarTest, TheKnobTakesTheChosenStopsPicturesWhenItArrives) {
    auto bar = makeBar(320);
    bar->setSlideItems(stops(3));
    // Lets the first move finish, so the knob starts this test settled on stop 0.
    env.advance(KMSlideBar::kMoveDuration);
    bar->setSelectionIndex(2);
    // Halfway to stop 2 the knob still shows stop 0's image. Reselecting stop 1 does not restart
    // the wait: when the first move's time is up, the knob takes stop 1's images, not stop 2's.
    env.advance(KMSlideBar::kMoveDuration / 2);
    EXPECT_EQ(bar->slideImageView->image->name(), "SlideWashIconOff") << "still moving";
    bar->setSelectionIndex(1);
    env.advance(KMSlideBar::kMoveDuration / 2);
    EXPECT_EQ(bar->slideImageView->image->name(), "SlideWaxesIconOff")
        << "the first move ends with the stop chosen by then";
    EXPECT_EQ(bar->slideImageView->highlightedImage->name(), "SlideWaxesIconOn");
}

TEST_F(KMSlideBarTest, ServicesOfANewCityRebuildTheStopsAndReportTheDefault) {
    struct Case { const char* name; std::int64_t defaultVA; std::int64_t index; };
    // Default 7 matches the second service, which sits at index 2 after the plain wash. Default 99
    // matches nothing, and -1 is the plain wash's own id, so both select 0.
    const Case cases[] = {{"matching service", 7, 2}, {"no such service", 99, 0}, {"plain wash", -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->reports.clear();
        auto bar = makeBar(320);
        bar->updateWithVisibleVA({service(5, "打蜡", "wax"), service(7, "预约", "reserve"), service(9, "镀晶", "crystal")},
                                 c.defaultVA, "北京");
        EXPECT_FALSE(bar->hidden);
        ASSERT_EQ(bar->slideItems().size(), 4u);
        // Four stops on 320 points give 320 / 4 = 80-point slots.
        EXPECT_EQ(bar->perItemWidth(), 80);
        const auto& wash = *bar->slideItems()[0];
        EXPECT_EQ((std::tuple{wash.vaId, wash.name, wash.desc}), (std::tuple{std::int64_t{-1}, "洗车", "我要洗车"}));
        EXPECT_EQ(bar->slideItems()[1]->image->name(), "SlideWaxesIconOff");
        EXPECT_EQ(bar->slideItems()[2]->highlightedImage->name(), "ReserveIconOn");
        EXPECT_EQ(bar->slideItems()[3]->image->name(), "SlideOtherIconOff") << "an unknown tag takes the other icons";
        EXPECT_EQ(bar->slideItems()[3]->desc, "我要镀晶");
        EXPECT_EQ(bar->selectionIndex(), c.index);
        // Each rebuild reports its default exactly once.
        EXPECT_EQ(listener->reports, (std::vector<std::int64_t>{c.index}));
        EXPECT_EQ(bar->cityName(), "北京");
    }
}

TEST_F(KMSlideBarTest, OnlyAnotherCityRebuildsAndAnEmptyListLeavesThePlainWashAlone) {
    auto bar = makeBar(320);
    // Service 5 follows the plain wash, so it is index 1.
    bar->updateWithVisibleVA({service(5, "打蜡", "wax")}, 5, "北京");
    EXPECT_EQ(listener->reports, (std::vector<std::int64_t>{1}));

    // Neither call rebuilds: the first names the same city and the second names no city, whatever
    // their lists hold.
    bar->updateWithVisibleVA({service(6, "玻璃", "glass"), service(5, "打蜡", "wax")}, 6, "北京");
    bar->updateWithVisibleVA({}, -1, std::nullopt);
    EXPECT_EQ(bar->slideItems().size(), 2u) << "the same city, or none, changes nothing";
    EXPECT_EQ(bar->selectionItem()->vaId, 5);
    EXPECT_EQ(listener->reports.size(), 1u);

    // A new city with no services hides the bar and leaves only the plain wash, which is selected
    // and reported as 0.
    bar->updateWithVisibleVA({}, 5, "上海");
    EXPECT_TRUE(bar->hidden);
    ASSERT_EQ(bar->slideItems().size(), 1u) << "no service of the last city stays behind the hidden bar";
    EXPECT_EQ(bar->selectionItem()->vaId, -1);
    EXPECT_EQ(bar->selectionItem()->desc, "我要洗车");
    EXPECT_EQ(listener->reports, (std::vector<std::int64_t>{1, 0}));

    bar->updateWithVisibleVA({service(5, "打蜡", "wax")}, 5, "上海");
    EXPECT_TRUE(bar->hidden) << "the same city does not show it again";
    // A different city with services shows the bar again and reports 0, even though 0 was already
    // selected.
    bar->updateWithVisibleVA({service(5, "打蜡", "wax")}, -1, "广州");
    EXPECT_FALSE(bar->hidden);
    EXPECT_EQ(listener->reports, (std::vector<std::int64_t>{1, 0, 0})) << "a rebuild reports its default again";
}

TEST_F(KMSlideBarTest, ATapCountsOnlyNearASlotsCentre) {
    struct Case { const char* name; double width; double x; std::int64_t chosen; };
    // At 180 points the slots are 60 wide, so every point is within 30 of a centre and counts. At
    // 300 points the slots are 100 wide, and slot 1 is centred at 150. From that centre, 111 and
    // 189 are 39 away and count, while 110 and 190 are 40 away and leave stop 0 selected.
    const Case cases[] = {
        {"60-point slots: a slot's left edge", 180, 60, 1},
        {"60-point slots: a slot's last point", 180, 119.5, 1},
        {"60-point slots: the bar's last point", 180, 179.5, 2},
        {"100-point slots: 10 points from the left edge", 300, 110, 0},
        {"100-point slots: 11 points from the left edge", 300, 111, 1},
        {"100-point slots: 11 points from the right edge", 300, 189, 1},
        {"100-point slots: 10 points from the right edge", 300, 190, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->reports.clear();
        auto bar = makeBar(c.width);
        bar->setSlideItems(stops(3));
        ASSERT_TRUE(tapAt(bar, c.x)) << tester.lastError();
        EXPECT_EQ(bar->selectionIndex(), c.chosen);
        EXPECT_EQ(listener->reports.back(), c.chosen);
        // setSlideItems reports stop 0 first; choosing 0 again adds nothing.
        EXPECT_EQ(listener->reports.size(), c.chosen == 0 ? 1u : 2u) << "the chosen stop again reports nothing";
        bar->removeFromSuperview();
    }
}

TEST_F(KMSlideBarTest, DraggingTheKnobChoosesTheSlotItIsDroppedIn) {
    struct Case { const char* name; double from; double by; std::int64_t chosen; bool reported; };
    // The knob moves by the drag's dx from 53. In the first case, 53 + 110 = 163 lands in slot 1
    // (106 to 212). In the second, 53 + 500 is held at 265. In the third, the knob only returns to
    // slot 0. In the fourth, the drag starts off the knob and moves nothing.
    const Case cases[] = {
        {"into the next slot", 60, 110, 1, true},
        {"past the end, held at the last slot", 53, 500, 2, true},
        {"back into its own slot", 40, 40, 0, false},
        {"begun away from the knob", 100, 200, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->reports.clear();
        auto bar = makeBar(320);
        bar->setSlideItems(stops(3));
        ASSERT_TRUE(dragFrom(bar, c.from, c.by)) << tester.lastError();
        EXPECT_EQ(bar->selectionIndex(), c.chosen);
        // On release the knob snaps to its slot's centre, 53 + 106 i, and drops its highlight.
        EXPECT_EQ(bar->slideImageView->center(), (ui::Point{53 + 106.0 * static_cast<double>(c.chosen), 22}));
        EXPECT_FALSE(bar->slideImageView->highlighted);
        EXPECT_EQ(listener->reports.size(), c.reported ? 2u : 1u);
        bar->removeFromSuperview();
    }
}

TEST_F(KMSlideBarTest, TheKnobFollowsTheFingerOnlyWhenGrabbed) {
    auto bar = makeBar(320);
    bar->setSlideItems(stops(3));
    // The bar's pan recognizer is expected to be the last one attached to it.
    auto pan = std::dynamic_pointer_cast<ui::PanGestureRecognizer>(ui::gestureRecognizers(*bar).back());
    ASSERT_TRUE(pan);
    // (70, 122) is in screen coordinates. The bar sits at y 100, so this point is on the track at
    // y 22, near the knob.
    ASSERT_TRUE(pan->canBegin({70, 122}, 1));
    pan->began({0, 0});
    EXPECT_TRUE(bar->startPan());
    EXPECT_TRUE(bar->slideImageView->highlighted);
    pan->moved({40.7, 9}, {});
    // 53 + 40.7 = 93.7 is cut to 93, and the vertical 9 is ignored.
    EXPECT_EQ(bar->slideImageView->center(), (ui::Point{93, 22})) << "whole points, across only";
    pan->moved({-90, 0}, {});
    // A translation of -90 would put the knob left of the first centre, so it is held at 53.
    EXPECT_EQ(bar->slideImageView->center(), (ui::Point{53, 22})) << "held at the first slot's centre";
    pan->ended({});
    EXPECT_FALSE(bar->slideImageView->highlighted);
}

TEST_F(KMSlideBarTest, WithoutStopsTapsAndDragsDoNothing) {
    auto bar = makeBar(320);
    bar->setSlideItems({});
    // With no stops the slot width is 0, nothing is selected, taps and drags are ignored, and only
    // the background is drawn.
    EXPECT_EQ(bar->perItemWidth(), 0);
    EXPECT_FALSE(bar->selectionItem());
    ASSERT_TRUE(tapAt(bar, 160));
    ASSERT_TRUE(dragFrom(bar, 160, 40));
    EXPECT_EQ(bar->selectionIndex(), -1);
    EXPECT_TRUE(listener->reports.empty());
    EXPECT_EQ(bar->render().ops().size(), 1u) << "only the background";
}

TEST_F(KMSlideBarTest, WithoutADelegateNothingCountsAsReported) {
    auto bar = makeBar(320);
    bar->delegate.reset();
    bar->setSlideItems(stops(3), 2);
    // prevSelectedIndex tracks the last reported index. It stays -1 because no delegate heard the
    // initial selection of 2, so the later choices of 0 and 2 are both reported.
    EXPECT_EQ(bar->prevSelectedIndex(), -1);
    bar->delegate = listener;
    bar->setSelectionIndex(0);
    bar->setSelectionIndex(2);
    EXPECT_EQ(listener->reports, (std::vector<std::int64_t>{0, 2}));
}

}  // namespace
