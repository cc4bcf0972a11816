/*
 * Shows an order's work photos as pages of an outer paging scroll view, each page an inner scroll
 * view that zooms its single image view. viewDidLoad builds every page up front and jumps to the
 * tapped photo. After that, the outer view's scroll callbacks keep the title on the photo mostly
 * in view, reset every zoom when a swipe settles on a new offset, and show a short notice when a
 * drag is pulled past either end. The inner pages share the same delegate, so the scroll callbacks
 * first check which view called them.
 */
#include "orders/KMOrderImagesViewController.h"

#include <algorithm>
#include <cmath>

#include "KMKit/KMOrderPicModel.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressIndicator.h"

std::shared_ptr<KMOrderImagesViewController> KMOrderImagesViewController::create(
    std::vector<std::shared_ptr<KMOrderPicModel>> photos, std::int64_t clickIndex) {
    auto page = ui::make<KMOrderImagesViewController>();
    page->dataArray = std::move(photos);
    page->clickIndex = clickIndex;
    return page;
}

void KMOrderImagesViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("服务照片");
    const auto root = view();
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    bigImageScrollView = ui::make<ui::ScrollView>(root->bounds());
    bigImageScrollView->setBackgroundColor(ui::Color::blackColor());
    bigImageScrollView->pagingEnabled = true;
    bigImageScrollView->bounces = true;
    // A single photo can be pulled too, so that its end notices show.
    bigImageScrollView->alwaysBounceHorizontal = true;
    bigImageScrollView->showsHorizontalScrollIndicator = false;
    bigImageScrollView->showsVerticalScrollIndicator = false;
    bigImageScrollView->delegate = KMKit::weakSelf(this);
    root->addSubview(bigImageScrollView);

    pages_.clear();
    for (std::size_t index = 0; index < dataArray.size(); ++index) {
        // Page i sits at x = i × width, so on a 320-point screen the third photo (index 2) starts
        // at 640.
        auto page = ui::make<ui::ScrollView>(ui::Rect{static_cast<double>(index) * width, 0, width, height});
        page->showsHorizontalScrollIndicator = false;
        page->showsVerticalScrollIndicator = false;
        page->bounces = true;
        page->minimumZoomScale = 1;
        page->maximumZoomScale = kMaximumZoom;
        page->delegate = KMKit::weakSelf(this);
        page->setContentSize({width, height});
        auto photo = ui::make<ui::ImageView>(ui::Rect{0, 0, width, height});
        photo->contentMode = ui::ContentMode::ScaleAspectFit;
        photo->userInteractionEnabled = true;
        const auto& model = dataArray[index];
        // A missing model or URL leaves that page black but keeps its place, so page indexes still
        // match dataArray.
        if (model && model->url) ui::setImageWithURL(*photo, *model->url);
        page->addSubview(photo);
        bigImageScrollView->addSubview(page);
        pages_.push_back(page);
    }
    bigImageScrollView->setContentSize({static_cast<double>(dataArray.size()) * width, height});
    // An index outside the list leaves the view on the first photo under the title "服务照片".
    if (clickIndex < 0 || static_cast<std::size_t>(clickIndex) >= dataArray.size()) return;
    bigImageScrollView->setContentOffset({static_cast<double>(clickIndex) * width, 0}, false);
    showTitleOf(static_cast<std::size_t>(clickIndex));
}

void KMOrderImagesViewController::showTitleOf(std::size_t index) {
    const auto& model = dataArray[index];
    setTitle(model ? model->name.value_or("") : "");
}

void KMOrderImagesViewController::viewWillDisappear(bool animated) {
    KMBaseViewController::viewWillDisappear(animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

// For each page this is its photo, the only child the page was given, so pinching scales the image
// inside its page.
std::shared_ptr<ui::View> KMOrderImagesViewController::viewForZoomingInScrollView(ui::ScrollView& scrollView) {
    const auto& children = scrollView.subviews();
    return children.empty() ? nullptr : children.front();
}

void KMOrderImagesViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != bigImageScrollView.get() || dataArray.empty()) return;
    const auto x = static_cast<long>(scrollView.contentOffset().x);
    const auto w = static_cast<long>(view()->bounds().width());
    if (w <= 0) return;
    // Rounds to the nearest page. With w = 320, x = 150 gives (150 + 160) / 320 = 0 and x = 170
    // gives 1, so the title changes once more than half of the next photo shows. The clamp keeps
    // bounces past either end on the first or last photo.
    const long index = std::clamp((x + w / 2) / w, 0L, static_cast<long>(dataArray.size()) - 1);
    showTitleOf(static_cast<std::size_t>(index));
}

void KMOrderImagesViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != bigImageScrollView.get()) return;
    const double x = scrollView.contentOffset().x;
    // offsetX_ begins at 0, and a swipe that settles where the last one did leaves the zoom as it
    // is.
    if (x == offsetX_) return;
    offsetX_ = x;
    for (const auto& page : pages_) page->setZoomScale(1, false);
}

void KMOrderImagesViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (&scrollView != bigImageScrollView.get()) return;
    const double x = scrollView.contentOffset().x;
    // With one photo last is 0, so a pull either way shows a notice.
    const double last = view()->bounds().width() * (static_cast<double>(dataArray.size()) - 1);
    if (x < 0) {
        showHUDWithText("已是第一张");
    } else if (x > last) {
        showHUDWithText("已是最后一张");
    }
}

void KMOrderImagesViewController::showHUDWithText(const std::string& text) {
    auto notice = ui::ProgressIndicator::showAddedTo(*view(), true);
    notice->setMode(ui::ProgressIndicatorMode::Text);
    notice->setLabelText(text);
    notice->removeFromSuperViewOnHide = true;
    notice->hide(true, kNoticeDuration);
}
