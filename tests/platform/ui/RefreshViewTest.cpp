/*
 * Attaches a refresh header and a load-more footer to a 300-point scroll list, drags the list
 * through the test harness and counts how often each callback runs in pulls and loads. The tests
 * check how far a drag must go to trigger, the content inset kept while refreshing, and that
 * nothing starts again while refreshing or after no-more-data. They also check that the footer
 * follows the content height, and that a removed accessory stops triggering.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/harness/Tester.h"
#include "platform/ui/RefreshView.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::Point;
using ui::RefreshState;

// A 300-point list in a window, its content 1000 points long, with both accessories.
class RefreshViewTest : public ::testing::Test {
protected:
    // The content size is set before the accessories are attached, so the footer starts at the end
    // of the content, at y 1000.
    RefreshViewTest() {
        window->makeKeyAndVisible();
        window->addSubview(list);
        list->setContentSize({320, 1000});
        header->attachTo(*list);
        footer->attachTo(*list);
    }
    // Drags the scroll view matched by the harness; a positive dy pulls down toward the header and
    // a negative one pulls up toward the footer. The result says whether the drag took place, and
    // tests assert it.
    bool drag(double dy) { return tester.drag(harness::ofType<ui::ScrollView>("list"), Point{0, dy}); }

    testsupport::TaskEnvironment env;
    harness::Tester tester;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::ScrollView> list = ui::make<ui::ScrollView>(ui::Rect{0, 0, 320, 300});
    // pulls and loads are declared before header and footer, so they are initialised before the
    // callbacks that capture this can count into them.
    int pulls = 0;
    int loads = 0;
    std::shared_ptr<ui::RefreshHeader> header = ui::RefreshHeader::create([this] { ++pulls; });
    std::shared_ptr<ui::RefreshFooter> footer = ui::RefreshFooter::create([this] { ++loads; });
};

TEST_F(RefreshViewTest, APullPastTheTopRefreshesOnceUntilEnded) {
    // The header sits just above the content, from y = -kHeight up to 0.
    EXPECT_EQ(header->frame(), (ui::Rect{0, -ui::RefreshView::kHeight, 320, ui::RefreshView::kHeight}));
    ASSERT_TRUE(drag(40));
    EXPECT_EQ(pulls, 0) << "not far enough";
    // A 40-point pull is too short to trigger, but 80 points is enough; the callback has run once
    // by the time the clock has moved on one second.
    ASSERT_TRUE(drag(80));
    env.advance(1);
    EXPECT_EQ(pulls, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(list->contentInset().top, ui::RefreshView::kHeight) << "kept in view while refreshing";
    ASSERT_TRUE(drag(200));
    EXPECT_EQ(pulls, 1) << "no second start while refreshing";
    // Ending the refresh returns the header to Idle and gives back the top inset it held.
    header->endRefreshing();
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(list->contentInset().top, 0);
    // beginRefreshing runs the same callback as a pull does.
    header->beginRefreshing();
    EXPECT_EQ(pulls, 2) << "the owner may start it too";
}

TEST_F(RefreshViewTest, APullPastTheBottomLoadsMoreUntilThereIsNoMore) {
    EXPECT_EQ(footer->frame().origin.y, 1000);
    list->setContentSize({320, 1500});
    EXPECT_EQ(footer->frame().origin.y, 1500) << "follows the content";
    // Scrolling to the end first means the upward drag pulls past the bottom of the content.
    list->setContentOffset(list->maximumContentOffset());
    ASSERT_TRUE(drag(-30));
    EXPECT_EQ(loads, 0);
    ASSERT_TRUE(drag(-80));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(list->contentInset().bottom, ui::RefreshView::kHeight);
    // No-more-data gives back the bottom inset but keeps the footer from starting again, until
    // resetNoMoreData clears that state.
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
    EXPECT_EQ(list->contentInset().bottom, 0);
    env.advance(1);
    list->setContentOffset(list->maximumContentOffset());
    ASSERT_TRUE(drag(-120));
    EXPECT_EQ(loads, 1) << "no more data: nothing starts";
    footer->resetNoMoreData();
    env.advance(1);
    ASSERT_TRUE(drag(-120));
    EXPECT_EQ(loads, 2);
}

TEST_F(RefreshViewTest, AShortListCanBePulledAndARemovedAccessoryStartsNothing) {
    // The content (100) is shorter than the list (300), yet an upward drag from the top still
    // loads more.
    list->setContentSize({320, 100});
    ASSERT_TRUE(drag(-120));
    EXPECT_EQ(loads, 1);
    // Removing the footer takes away its inset and its trigger, while the header keeps working.
    footer->removeFromSuperview();
    EXPECT_EQ(list->contentInset().bottom, 0) << "its inset goes with it";
    env.advance(1);
    ASSERT_TRUE(drag(-120));
    EXPECT_EQ(loads, 1);
    ASSERT_TRUE(drag(120));
    EXPECT_EQ(pulls, 1);
}

}  // namespace
