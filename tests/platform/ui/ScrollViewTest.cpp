/*
 * Exercises a scroll view against a recording delegate: dragging, release with deceleration or
 * paging, animated offset changes with insets, and zooming within scale limits. ScrollLog turns
 * each delegate callback into a string. The fixture puts 320x1000 content in a 320x200 view, so
 * the vertical offset runs from 0 to 800. Timed endings are driven by advancing the task
 * environment's clock by the view's duration constants, after which the log's last entry tells how
 * the motion finished.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::Point;
using ui::Rect;
using Log = std::vector<std::string>;

class ScrollLog : public ui::ScrollViewDelegate {
public:
    // The view offered for zooming; the zoom-end entry prints "content" only when the reported
    // view is this same object, so tests check identity and not just a call.
    std::shared_ptr<ui::View> zooming;
    Log log;
    void scrollViewDidScroll(ui::ScrollView& s) override {
        log.push_back(fmt::format("scroll {:g},{:g}", s.contentOffset().x, s.contentOffset().y));
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { log.emplace_back("will drag"); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        log.push_back(decelerate ? "end drag, decelerating" : "end drag");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { log.emplace_back("end decelerating"); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { log.emplace_back("end animation"); }
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return zooming; }
    void scrollViewDidEndZooming(ui::ScrollView&, ui::View* view, double scale) override {
        log.push_back(fmt::format("end zoom {} {:g}", view == zooming.get() ? "content" : "?", scale));
    }
};

class ScrollViewTest : public ::testing::Test {
protected:
    // Runs after the member initializers, so scroll and delegate already exist; 1000 of content in
    // a 200-high view gives a maximum vertical offset of 800.
    ScrollViewTest() {
        scroll->setContentSize({320, 1000});
        scroll->delegate = delegate;
    }
    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::ScrollView> scroll = ui::make<ui::ScrollView>(Rect{0, 0, 320, 200});
    std::shared_ptr<ScrollLog> delegate = std::make_shared<ScrollLog>();
};

TEST_F(ScrollViewTest, DragsMoveTheContentWithTheFingerAndTellTheDelegate) {
    ASSERT_TRUE(scroll->beginDragging());
    // The finger moves 30 right and 40 up; the offset moves the other way, to y 40, and the
    // sideways part is dropped because the content is exactly as wide as the view.
    scroll->dragBy({30, -40});
    scroll->endDragging({});
    EXPECT_EQ(delegate->log, (Log{"will drag", "scroll 0,40", "end drag"})) << "content no wider than the view stays put sideways";

    delegate->log.clear();
    scroll->bounces = false;
    scroll->beginDragging();
    // From offset 40 a 100-point pull down would reach -60; with bouncing off the offset is held
    // at the minimum, 0.
    scroll->dragBy({0, 100});
    scroll->endDragging({});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0})) << "no bouncing: held at the top";

    scroll->scrollEnabled = false;
    EXPECT_FALSE(scroll->beginDragging());
}

TEST_F(ScrollViewTest, LettingGoComesToRestOnTheClock) {
    struct Case {
        const char* name;
        bool paging;
        Point drag;
        Point velocity;
        bool decelerates;
        Point rest;
    };
    // Worked values: a 50-point push stops at 50 at once; a 60-point pull past the top springs
    // back to 0; a fast fling stops at the maximum 800; with 200-point pages, 60 is under half a
    // page and returns to 0, 120 is past half and settles on 200, and a flick still moves just one
    // page.
    const Case cases[] = {
        {"still finger", false, {0, -50}, {}, false, {0, 50}},
        {"pulled past the top", false, {0, 60}, {}, true, {0, 0}},
        {"fling to the end", false, {0, -10}, {0, -10000}, true, {0, 800}},
        {"paging: short drag returns", true, {0, -60}, {}, true, {0, 0}},
        {"paging: past half a page", true, {0, -120}, {}, true, {0, 200}},
        {"paging: a flick turns one page only", true, {0, -30}, {0, -10000}, true, {0, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all cases, so each starts from the top; bounces keep their
        // default here.
        scroll->setContentOffset({0, 0});
        scroll->pagingEnabled = c.paging;
        delegate->log.clear();
        scroll->beginDragging();
        scroll->dragBy(c.drag);
        scroll->endDragging(c.velocity);
        EXPECT_EQ(scroll->isDecelerating(), c.decelerates);
        // One deceleration duration is enough for every case to come to rest before its offset is
        // read.
        env.advance(ui::ScrollView::kDecelerationDuration);
        EXPECT_EQ(scroll->contentOffset(), c.rest);
        EXPECT_EQ(delegate->log.back(), c.decelerates ? "end decelerating" : "end drag");
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetsMoveAtOnceAndEndOnTheClock) {
    // With 64 on top and 50 at the bottom, the range runs from -64 to 1000 + 50 - 200 = 850.
    scroll->setContentInset({64, 0, 50, 0});
    EXPECT_EQ(scroll->minimumContentOffset(), (Point{0, -64}));
    EXPECT_EQ(scroll->maximumContentOffset(), (Point{0, 850}));
    // An animated change still moves the offset and reports the scroll at once; only the end
    // message waits for the animation time.
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));
    EXPECT_EQ(delegate->log, (Log{"scroll 0,300"}));
    env.advance(ui::ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(delegate->log.back(), "end animation");
}

TEST_F(ScrollViewTest, ZoomingScalesTheDelegatesViewWithinTheLimits) {
    delegate->zooming = ui::make<ui::View>(Rect{0, 0, 320, 1000});
    scroll->addSubview(delegate->zooming);
    scroll->minimumZoomScale = 0.5;
    scroll->maximumZoomScale = 3;

    ASSERT_TRUE(scroll->beginZooming());
    scroll->zoomTo(2);
    // The second request, 5, is above the maximum of 3, so the scale stops at 3 and the 320x1000
    // content grows to 960x3000.
    scroll->zoomTo(5);
    scroll->endZooming();
    EXPECT_EQ(scroll->zoomScale(), 3);
    EXPECT_EQ(scroll->contentSize(), (ui::Size{960, 3000}));
    EXPECT_EQ(delegate->log.back(), "end zoom content 3");

    // Fitting a 160x100 rectangle into the 320x200 view needs scale 2, with the rectangle's corner
    // at offset 0,0.
    scroll->zoomToRect({0, 0, 160, 100}, true);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    env.advance(ui::ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(delegate->log.back(), "end zoom content 2");

    // Without a view from the delegate there is nothing to scale, so zooming cannot begin.
    delegate->zooming.reset();
    EXPECT_FALSE(scroll->beginZooming()) << "nothing to zoom";
}

}  // namespace
