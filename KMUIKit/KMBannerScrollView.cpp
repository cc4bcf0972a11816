/*
 * Shows promotion banners as a custom card in KMAlertView. showWithBanners() fills three parallel
 * lists, buildCard() makes the picture pager, the close icon and the page dots and hands them to
 * setContentView(), and then the pop-up is shown. The pager holds three pictures (previous,
 * current and next around index_) and is re-centred on the middle one after each move, so paging
 * never reaches an end. A repeating timer calls advance(); a drag stops it and the end of
 * deceleration restarts it. The close icon folds the pager away, and hide() then stops the timer,
 * closes the alert and tells the delegate.
 */
#include "KMUIKit/KMBannerScrollView.h"

#include "KMUIKit/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr double kSideMargin = 15;
constexpr double kBottomRoom = 88;          // below the pager: the close icon
constexpr double kPictureRatio = 8 / 6.5;   // pictures are 6.5 wide to 8 high
constexpr double kCornerRadius = 4;

std::string textOrEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

}  // namespace

std::shared_ptr<KMBannerScrollView> KMBannerScrollView::create() { return ui::make<KMBannerScrollView>(); }

void KMBannerScrollView::showWithBanners(const std::vector<std::shared_ptr<KMBannerItemModel>>& banners,
                                         const std::shared_ptr<ui::View>& rootView) {
    // The lists are appended to, so entries from an earlier call stay; null banners add nothing.
    for (const auto& banner : banners) {
        if (!banner) continue;
        imageURLArray.push_back(textOrEmpty(banner->img_big));
        bannerURLArray.push_back(textOrEmpty(banner->url));
        messageIdArray.push_back(textOrEmpty(banner->message_id));
    }
    // The index arithmetic below needs at least one banner, so an empty list shows nothing.
    if (count() == 0) return;
    buildCard();
    showInView(rootView);
    if (count() > 1) startTimer();
}

void KMBannerScrollView::buildCard() {
    const double width = bounds().width();
    const double height = bounds().height();
    auto card = ui::make<ui::View>();
    card->setFrame(bounds());
    card->setBackgroundColor(ui::Color::clearColor());

    pageWidth_ = width - 2 * kSideMargin;
    // A 375-point view gives pages 345 wide and about 424.6 high, with the pager's bottom 88
    // points above the view's bottom.
    const double pageHeight = pageWidth_ * kPictureRatio;
    pager_ = ui::make<ui::ScrollView>();
    pager_->setFrame({kSideMargin, height - pageHeight - kBottomRoom, pageWidth_, pageHeight});
    pager_->pagingEnabled = true;
    pager_->bounces = false;
    pager_->showsHorizontalScrollIndicator = false;
    pager_->layer.cornerRadius = kCornerRadius;
    pager_->setClipsToBounds(true);
    // Three pages of content, whatever the banner count.
    pager_->setContentSize({3 * pageWidth_, pageHeight});
    // A single banner shows the same picture three times and cannot be dragged.
    pager_->scrollEnabled = count() > 1;
    pager_->delegate = KMKit::weakSelf(this);
    ui::addGestureRecognizer(*pager_, ui::TapGestureRecognizer::create(
                                          KMKit::weakCallback(this, [](KMBannerScrollView& self) { self.tapped(); })));
    card->addSubview(pager_);

    closeIcon_ = ui::make<ui::ImageView>(ui::Image::named("IconCloseBanner"));
    closeIcon_->setFrame({width - 54, height - kBottomRoom, 33, 75});
    closeIcon_->userInteractionEnabled = true;
    closeIcon_->accessibilityLabel = "IconCloseBanner";
    ui::addGestureRecognizer(*closeIcon_, ui::TapGestureRecognizer::create(
                                              KMKit::weakCallback(this, [](KMBannerScrollView& self) { self.close(); })));
    card->addSubview(closeIcon_);

    layoutPages();

    const int pages = static_cast<int>(count());
    pageControl_ = ui::make<ui::PageControl>();
    // Zero width, shifted left by the dot count: 3 pages in a 375-point view start at 183.5; it
    // sits 20 points above the pager's bottom.
    pageControl_->setFrame({width / 2 - (2.0 * pages - 2), pager_->frame().maxY() - 20, 0, 10});
    pageControl_->setNumberOfPages(pages);
    pageControl_->pageIndicatorTintColor = ui::Color::whiteColor();
    pageControl_->currentPageIndicatorTintColor = ui::Color::rgba(0.21, 0.76, 1.0);
    pageControl_->hidden = pages == 1;
    card->addSubview(pageControl_);
    setContentView(card);
}

void KMBannerScrollView::layoutPages() {
    // The pictures are rebuilt on each call, not moved.
    for (const auto& page : pager_->subviews()) page->removeFromSuperview();
    const std::size_t n = count();
    // n is added before subtracting so the unsigned value never drops below 0: with 4 banners and
    // index 0 the slots show 3, 0 and 1; with 1 banner all three show 0.
    const std::size_t shown[] = {(index_ + n - 1) % n, index_, (index_ + 1) % n};
    for (std::size_t slot = 0; slot < 3; ++slot) {
        auto picture = ui::make<ui::ImageView>();
        ui::setImageWithURL(*picture, imageURLArray[shown[slot]], ui::Image::named("IconBannerDefault"));
        picture->setFrame({slot * pageWidth_, 0, pageWidth_, pager_->bounds().height()});
        picture->layer.cornerRadius = kCornerRadius;
        picture->setClipsToBounds(true);
        picture->accessibilityIdentifier = imageURLArray[shown[slot]];
        pager_->addSubview(picture);
    }
    // Back on the middle page, so a page is always reachable on each side.
    pager_->setContentOffset({pageWidth_, 0});
}

void KMBannerScrollView::startTimer() {
    // At most one timer runs; the weak capture lets the view go while the timer still fires.
    stopTimer();
    timer_ = base::Timer::scheduled(kAdvanceInterval, true,
                                    [weak = KMKit::weakSelf(this)](base::Timer&) {
                                        if (auto self = weak.lock()) self->advance();
                                    });
}

void KMBannerScrollView::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
}

void KMBannerScrollView::advance() {
    // Slides to the right slot; the completion then moves index_ on and re-centres, and the new
    // middle shows the picture the right slot showed.
    ui::View::animate(
        kAdvanceDuration, [this] { pager_->setContentOffset({2 * pageWidth_, 0}); },
        KMKit::weakCallback(this, [](KMBannerScrollView& self, bool) {
            self.index_ = (self.index_ + 1) % self.count();
            self.layoutPages();
            self.pageControl_->setCurrentPage(static_cast<int>(self.index_));
        }));
}

void KMBannerScrollView::scrollViewWillBeginDragging(ui::ScrollView&) { stopTimer(); }

void KMBannerScrollView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const std::size_t n = count();
    // Truncated page number: with pages 345 wide, offset 690 is page 2 and moves to the next
    // banner; page 1 keeps the index.
    const auto page = static_cast<long>(scrollView.contentOffset().x / pageWidth_);
    if (page == 0) index_ = (index_ + n - 1) % n;
    if (page >= 2) index_ = (index_ + 1) % n;
    pageControl_->setCurrentPage(static_cast<int>(index_));
    layoutPages();
    // The timer restarts only with more than one banner.
    if (n > 1) startTimer();
}

void KMBannerScrollView::tapped() {
    // Reports the current banner's page and message id; an index past the lists reports nothing.
    if (index_ >= count()) return;
    if (auto listener = bannerDelegate_.lock()) listener->bannerTapGestureClick(bannerURLArray[index_], messageIdArray[index_]);
}

void KMBannerScrollView::close() {
    const double width = bounds().width();
    const double height = bounds().height();
    // Folds the pager to zero height near the bottom over 0.5 seconds, then hides whether or not
    // the fold finished.
    ui::View::animate(
        kFoldDuration, [this, width, height] { pager_->setFrame({kSideMargin, height - 85, width - 2 * kSideMargin, 0}); },
        KMKit::weakCallback(this, [](KMBannerScrollView& self, bool) { self.hide(); }));
}

void KMBannerScrollView::hide() {
    // Stopping the timer first keeps advance() from running during the fade.
    stopTimer();
    KMAlertView::hide();
    if (auto listener = bannerDelegate_.lock()) listener->bannerClosed();
}
