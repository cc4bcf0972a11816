/*
 * Exercises KMOrderImagesViewController, a paging viewer over a list of KMOrderPicModel photos.
 * open builds numbered photos and pushes the viewer at a chosen index; the tests then check the
 * outer paging scroll view, each page's zoomable scroll view, the title and the toasts. Image
 * loads go through the fake server, and settleLoads alternates background work with the main queue
 * so that loads are started, answered and posted back. Gestures use the harness drag and pinch on
 * the visible photo view.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMOrderPicModel.h"
#include "orders/KMOrderImagesViewController.h"
#include "platform/ui/ImageView.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/support/Pictures.h"

namespace {

class KMOrderImagesViewControllerTest : public accounttest::AccountScreenTest {
protected:
    // Photos are named 照片1… with URLs ending 1.png…, matching the names the server answers below;
    // at is the index shown first.
    std::shared_ptr<KMOrderImagesViewController> open(std::size_t count, std::int64_t at) {
        std::vector<std::shared_ptr<KMOrderPicModel>> photos;
        for (std::size_t i = 0; i < count; ++i) {
            auto photo = std::make_shared<KMOrderPicModel>();
            photo->name = fmt::format("照片{}", i + 1);
            photo->url = fmt::format("https://img.example.cn/{}.png", i + 1);
            photos.push_back(photo);
        }
        auto page = KMOrderImagesViewController::create(photos, at);
        push(page);
        return page;
    }
    // Runs the image loader's background work and what it posts back.
    void settleLoads() {
        // Four rounds let work that schedules further work, on either queue, run through to the
        // end.
        for (int round = 0; round < 4; ++round) {
            env.runBackground();
            env.runUntilIdle();
        }
    }
    static double pageWidth(KMOrderImagesViewController& page) { return page.view()->bounds().width(); }
    // A finger on the page in view moved sideways and lifted; the paging settles.
    void swipe(double dx) {
        ASSERT_TRUE(tester.drag(harness::ofType<ui::ImageView>("photo"), ui::Point{dx, 0})) << tester.lastError();
    }
    std::shared_ptr<ui::ScrollView> pageAt(const KMOrderImagesViewController& page, std::size_t index) const {
        // Each subview of the outer scroll view is one photo's zoomable page, in photo order; at()
        // throws on an index out of range.
        return std::dynamic_pointer_cast<ui::ScrollView>(page.bigImageScrollView->subviews().at(index));
    }
};

TEST_F(KMOrderImagesViewControllerTest, OpensAtTheTappedPhotoAndLoadsEachPage) {
    auto page = open(3, 2);
    const double width = pageWidth(*page);
    // Opening at index 2 starts two page widths in, and the content is one page width per photo.
    EXPECT_EQ(page->bigImageScrollView->contentOffset().x, 2 * width);
    EXPECT_EQ(page->bigImageScrollView->contentSize().width, 3 * width);
    EXPECT_EQ(page->title(), "照片3");
    const std::string png = testsupport::pngOf(*testsupport::blockPicture(40, 80, 20));
    settleLoads();   // the disk cache has no copy
    ASSERT_TRUE(server->answerRaw("1.png", png));
    // Photo 2 fails, so its page keeps no image while the others get one.
    ASSERT_TRUE(server->fail("2.png"));
    ASSERT_TRUE(server->answerRaw("3.png", png));
    settleLoads();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto photo = std::dynamic_pointer_cast<ui::ImageView>(pageAt(*page, i)->subviews().at(0));
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->contentMode, ui::ContentMode::ScaleAspectFit);
        // A photo that does not load leaves the black page.
        EXPECT_EQ(photo->image != nullptr, i != 1);
    }
}

TEST_F(KMOrderImagesViewControllerTest, TheTitleFollowsThePageMoreThanHalfInView) {
    auto page = open(3, 0);
    const double width = pageWidth(*page);
    struct Case {
        const char* name;
        double offset;
        const char* title;
    };
    // The title follows offset / width rounded half up and clamped to the ends: width/2 − 1 stays
    // on 照片1, width/2 gives 照片2, and offsets past either end keep the first or last title.
    const Case cases[] = {
        {"just under half of the second", width / 2 - 1, "照片1"},
        {"half of the second", width / 2, "照片2"},
        {"half of the third", 1.5 * width, "照片3"},
        {"far before the first", -3 * width, "照片1"},
        {"far beyond the last", 6 * width, "照片3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->bigImageScrollView->setContentOffset({c.offset, 0});
        EXPECT_EQ(page->title(), c.title);
    }
}

TEST_F(KMOrderImagesViewControllerTest, PullingPastAnEndShowsTheNoticeBriefly) {
    auto page = open(2, 0);
    // Pulling 80 to the right on the first page toasts 已是第一张 and springs back to offset 0.
    swipe(80);
    EXPECT_EQ(toasts(), std::vector<std::string>{"已是第一张"});
    env.advance(1);
    EXPECT_TRUE(toasts().empty()) << "the page's notice goes after half a second";
    EXPECT_EQ(page->bigImageScrollView->contentOffset().x, 0);

    // Three quarters of a width is enough to turn the page.
    swipe(-pageWidth(*page) * 0.75);
    env.advance(1);
    EXPECT_TRUE(toasts().empty()) << "an ordinary swipe says nothing";
    EXPECT_EQ(page->title(), "照片2");
    swipe(-80);
    EXPECT_EQ(toasts(), std::vector<std::string>{"已是最后一张"});
    env.advance(1);

    // With a single photo, both ends apply to the same page.
    auto single = open(1, 0);
    swipe(80);
    EXPECT_EQ(toasts(), std::vector<std::string>{"已是第一张"});
    env.advance(1);
    swipe(-80);
    EXPECT_EQ(toasts(), std::vector<std::string>{"已是最后一张"});
    env.advance(1);
    EXPECT_EQ(single->title(), "照片1");
}

TEST_F(KMOrderImagesViewControllerTest, ASwipeToAnotherPhotoResetsTheZoom) {
    auto page = open(2, 0);
    // The pinch zooms beyond the limit, so the scale stops at kMaximumZoom, which the check below
    // reads as 3.
    ASSERT_TRUE(tester.pinch(harness::ofType<ui::ImageView>("photo"), {2, 4})) << tester.lastError();
    EXPECT_EQ(pageAt(*page, 0)->zoomScale(), KMOrderImagesViewController::kMaximumZoom);
    // A zoomed photo pans within its page; the zoom stays.
    swipe(-40);
    env.advance(1);
    EXPECT_EQ(pageAt(*page, 0)->zoomScale(), 3);
    EXPECT_EQ(page->bigImageScrollView->contentOffset().x, 0);

    // The finger at the edge of the zoomed photo turns the page, to the next photo and back.
    const auto pages = page->bigImageScrollView;
    // The outer scroll view is dragged directly, left and then right by three quarters of a width;
    // leaving photo 1 and coming back resets its zoom to 1.
    for (const double dx : {-0.75, 0.75}) {
        ASSERT_TRUE(pages->beginDragging());
        pages->dragBy({pageWidth(*page) * dx, 0});
        pages->endDragging({});
        env.advance(1);
    }
    EXPECT_EQ(pages->contentOffset().x, 0);
    EXPECT_EQ(pageAt(*page, 0)->zoomScale(), 1);
    EXPECT_EQ(page->title(), "照片1");
}

}  // namespace
