/*
 * Tests for the banner pop-up, driven by a virtual clock and a fake transport. The fixture's show
 * helper makes a fresh pop-up, attaches the recording listener, shows it over the test screen and
 * drains pending tasks, so layout is finished when assertions start. Tests then move the clock to
 * check the automatic advance, the slide, dragging and the close animation. Picture addresses are
 * read back from the pager's three pages through the pages helper. Taps and closes are checked
 * through the listener's record.
 */
#include "KMUIKit/KMBannerScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/harness/Tester.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/ImageView.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Records what the pop-up tells the home.
class HomeListener : public KMBannerScrollViewDelegate {
public:
    // Each reported tap as a URL and message id pair, in the order the pop-up reported them.
    std::vector<std::pair<std::string, std::string>> taps;
    // Counts close reports, so a test can check the pop-up reports its closing exactly once.
    int closed = 0;
    void bannerTapGestureClick(const std::string& url, const std::string& messageId) override {
        taps.emplace_back(url, messageId);
    }
    void bannerClosed() override { ++closed; }
};

std::shared_ptr<KMBannerItemModel> banner(const std::string& id) {
    auto item = std::make_shared<KMBannerItemModel>();
    item->img_big = "https://img.k.cn/" + id + ".jpg";
    item->url = "https://m.k.cn/b" + id;
    item->message_id = "m" + id;
    return item;
}

class KMBannerScrollViewTest : public ::testing::Test {
protected:
    std::shared_ptr<KMBannerScrollView> show(std::vector<std::shared_ptr<KMBannerItemModel>> banners) {
        popup = KMBannerScrollView::create();
        // The listener is attached before showing, so it is in place for every callback the pop-up
        // makes while showing.
        popup->setBannerDelegate(listener);
        popup->showWithBanners(banners, screen.top());
        // Drains the tasks the show posted, so pages and frames are set before the test looks at
        // them.
        env.runUntilIdle();
        return popup;
    }
    // The picture addresses of the three pages, left to right.
    std::vector<std::string> pages() const {
        std::vector<std::string> shown;
        // Each page's accessibility identifier holds its picture address, so the three subviews
        // read in order give the previous, current and next pictures.
        for (const auto& page : popup->pager()->subviews()) shown.push_back(page->accessibilityIdentifier);
        return shown;
    }
    static std::string picture(const std::string& id) { return "https://img.k.cn/" + id + ".jpg"; }

    testsupport::TaskEnvironment env;
    // Installed for the whole test, so picture fetches go to the fake transport and can be checked
    // with requestsTo.
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();
    harness::Tester tester;
    std::shared_ptr<HomeListener> listener = std::make_shared<HomeListener>();
    std::shared_ptr<KMBannerScrollView> popup;
};

TEST_F(KMBannerScrollViewTest, OneBannerShowsNoDotsDoesNotScrollOrAdvanceAndReportsItsTap) {
    show({banner("1")});
    EXPECT_TRUE(popup->pageControl()->hidden);
    EXPECT_FALSE(popup->pager()->scrollEnabled);
    EXPECT_FALSE(popup->isAdvancing());
    // With a single banner, all three pages show the same picture.
    EXPECT_EQ(pages(), std::vector<std::string>(3, picture("1")));
    for (const auto& page : popup->pager()->subviews()) {
        const auto shown = std::dynamic_pointer_cast<ui::ImageView>(page)->image;
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->name(), "IconBannerDefault") << "until the picture arrives";
    }
    // The fetch runs as background work, and its result is posted back, so both kinds of work are
    // run.
    env.runBackground();
    env.runUntilIdle();
    EXPECT_FALSE(server->requestsTo("1.jpg").empty()) << "the picture is fetched";
    // Ten seconds spans several three-second intervals, yet the index stays 0 because a single
    // banner never advances.
    env.advance(10);
    EXPECT_EQ(popup->currentIndex(), 0u);

    ASSERT_TRUE(tester.tap(popup->pager())) << tester.lastError();
    ASSERT_EQ(listener->taps.size(), 1u);
    EXPECT_EQ(listener->taps[0], std::make_pair(std::string("https://m.k.cn/b1"), std::string("m1")));
    EXPECT_NE(popup->superview(), nullptr) << "a tap leaves the pop-up open";
}

TEST_F(KMBannerScrollViewTest, ThePagerSitsAboveTheCloseIconInThePictureProportion) {
    show({banner("1"), banner("2"), banner("3")});
    const ui::Rect pager = popup->pager()->frame();
    EXPECT_EQ(pager.origin.x, 15);
    EXPECT_EQ(pager.width(), 290);
    // The pager's bottom is 123.1 + 356.9 = 480, which is the close icon's top (568 - 88), so the
    // pager sits right on the icon. Its x of 15 and width of 290 leave 15 on each side of the
    // 320-wide screen.
    EXPECT_NEAR(pager.height(), 356.9, 0.05);
    EXPECT_NEAR(pager.origin.y, 123.1, 0.05);
    EXPECT_EQ(popup->closeIcon()->frame(), ui::Rect(320 - 54, 568 - 88, 33, 75));
    EXPECT_EQ(popup->pageControl()->frame().origin.x, 160 - 4);
    EXPECT_EQ(popup->pageControl()->numberOfPages(), 3);
}

TEST_F(KMBannerScrollViewTest, TwoBannersAdvanceEveryThreeSecondsAndWrapAround) {
    show({banner("1"), banner("2")});
    // With two banners, the previous and next pages both wrap to banner 2 around the current
    // banner 1.
    EXPECT_EQ(pages(), (std::vector<std::string>{picture("2"), picture("1"), picture("2")}));
    env.advance(2.9);
    EXPECT_EQ(popup->currentIndex(), 0u);
    env.advance(1.1);   // the tick at 3 s, then its 1 s slide
    EXPECT_EQ(popup->currentIndex(), 1u);
    EXPECT_EQ(popup->pageControl()->currentPage(), 1);
    EXPECT_EQ(pages(), (std::vector<std::string>{picture("1"), picture("2"), picture("1")}));
    // After each slide the pages are refilled around the new index, and the offset goes back to
    // one page width, 290.
    EXPECT_EQ(popup->pager()->contentOffset().x, 290) << "back on the middle page";
    env.advance(3);
    // The next tick at 7 s moves from the last banner back to index 0.
    EXPECT_EQ(popup->currentIndex(), 0u) << "after the second banner comes the first";
}

TEST_F(KMBannerScrollViewTest, DraggingStopsTheAdvanceUntilRestAndMovesTheIndexBothWays) {
    show({banner("1"), banner("2"), banner("3")});
    env.advance(2);
    // The drag moves right by 200 at a speed of 800, so the pager turns back one page.
    ASSERT_TRUE(tester.fling(harness::ofType<ui::ScrollView>("pager"), {200, 0}, {800, 0})) << tester.lastError();
    EXPECT_FALSE(popup->isAdvancing()) << "stopped while dragging";
    env.advance(1);   // the pager comes to rest
    // The pager is back at rest at 3 s, and the advance restarts from there. The next tick is then
    // due at 6 s, with its slide ending at 7 s, which the two following steps straddle.
    EXPECT_EQ(popup->currentIndex(), 2u) << "left from the first shows the last";
    EXPECT_EQ(popup->pageControl()->currentPage(), 2);
    EXPECT_TRUE(popup->isAdvancing());
    env.advance(2.9);
    EXPECT_EQ(popup->currentIndex(), 2u) << "a full interval after the rest";
    env.advance(1.2);
    EXPECT_EQ(popup->currentIndex(), 0u);

    ASSERT_TRUE(tester.fling(harness::ofType<ui::ScrollView>("pager"), {-200, 0}, {-800, 0})) << tester.lastError();
    env.advance(1);
    EXPECT_EQ(popup->currentIndex(), 1u);
}

TEST_F(KMBannerScrollViewTest, TheCloseIconFoldsThePagerThenHidesAndNoTickRunsAfter) {
    show({banner("1"), banner("2")});
    ASSERT_TRUE(tester.tap(popup->closeIcon())) << tester.lastError();
    // Closing folds the pager to zero height at y 483 (568 - 85), keeping its x and width.
    EXPECT_EQ(popup->pager()->frame(), ui::Rect(15, 568 - 85, 290, 0));
    EXPECT_EQ(listener->closed, 0);
    env.advance(0.5);
    EXPECT_EQ(listener->closed, 1) << "told at once when the fold ends";
    // The close is reported at 0.5 s, but the pop-up stays in its superview until the backdrop
    // finishes fading at 1 s.
    EXPECT_NE(popup->superview(), nullptr) << "the backdrop is still fading";
    env.advance(0.5);
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_FALSE(popup->isAdvancing());
    const auto index = popup->currentIndex();
    // After closing, the index must not move, however long the clock runs.
    env.advance(10);
    EXPECT_EQ(popup->currentIndex(), index);
    EXPECT_EQ(listener->closed, 1);
}

TEST_F(KMBannerScrollViewTest, BannersMissingAPartKeepTheListsParallel) {
    auto bare = std::make_shared<KMBannerItemModel>();
    bare->url = "https://m.k.cn/only-url";
    // The middle banner has only a link, with no picture and no message id.
    show({banner("1"), bare, banner("3")});
    // A missing value is kept as an empty string in each list, so a given index names the same
    // banner in all three lists.
    EXPECT_EQ(popup->imageURLArray, (std::vector<std::string>{picture("1"), "", picture("3")}));
    EXPECT_EQ(popup->bannerURLArray, (std::vector<std::string>{"https://m.k.cn/b1", "https://m.k.cn/only-url", "https://m.k.cn/b3"}));
    EXPECT_EQ(popup->messageIdArray, (std::vector<std::string>{"m1", "", "m3"}));
    // At 4.1 s the tick at 3 s and its one-second slide are over, so the bare banner is current.
    env.advance(4.1);
    ASSERT_TRUE(tester.tap(popup->pager()));
    ASSERT_EQ(listener->taps.size(), 1u);
    EXPECT_EQ(listener->taps[0].first, "https://m.k.cn/only-url");
    EXPECT_EQ(listener->taps[0].second, "");
}

}  // namespace
