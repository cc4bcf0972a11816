#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMBannerItemModel.h"
#include "KMUIKit/KMAlertView.h"
#include "platform/base/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

// What the banner pop-up tells the home.
class KMBannerScrollViewDelegate {
public:
    virtual ~KMBannerScrollViewDelegate() = default;
    // A picture was tapped: the banner's page address and message id.
    virtual void bannerTapGestureClick(const std::string& url, const std::string& messageId) = 0;
    // The pop-up has closed.
    virtual void bannerClosed() = 0;
};

// The pop-up of the service's promotion banners over the home: a tall picture card that pages
// sideways through the banners without end (three pages: previous, current, next), page dots,
// and a close icon below the card. With more than one banner it moves on every 3 seconds; a
// drag stops that until the card is at rest. A tap on a picture reports that banner; only the
// close icon closes the pop-up.
class KMBannerScrollView : public KMAlertView, public ui::ScrollViewDelegate {
public:
    static std::shared_ptr<KMBannerScrollView> create();

    // Parallel lists, one position per banner in the order given; a banner without a picture,
    // page or message id holds an empty text there.
    std::vector<std::string> imageURLArray;
    std::vector<std::string> bannerURLArray;
    std::vector<std::string> messageIdArray;

    void setBannerDelegate(std::weak_ptr<KMBannerScrollViewDelegate> delegate) { bannerDelegate_ = std::move(delegate); }
    // Fills the lists, builds the card and shows it in `rootView`; nothing without banners.
    void showWithBanners(const std::vector<std::shared_ptr<KMBannerItemModel>>& banners,
                         const std::shared_ptr<ui::View>& rootView);
    // Stops the auto-advance, hides as an alert does and tells the delegate at once.
    void hide() override;

    std::size_t currentIndex() const { return index_; }
    std::shared_ptr<ui::ScrollView> pager() const { return pager_; }
    std::shared_ptr<ui::PageControl> pageControl() const { return pageControl_; }
    std::shared_ptr<ui::ImageView> closeIcon() const { return closeIcon_; }
    bool isAdvancing() const { return timer_ != nullptr; }

    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    static constexpr double kAdvanceInterval = 3.0;
    static constexpr double kAdvanceDuration = 1.0;
    static constexpr double kFoldDuration = 0.5;

protected:
    KMBannerScrollView() = default;

private:
    void buildCard();
    void layoutPages();
    void startTimer();
    void stopTimer();
    void advance();
    void tapped();
    void close();
    std::size_t count() const { return imageURLArray.size(); }

    std::weak_ptr<KMBannerScrollViewDelegate> bannerDelegate_;
    std::size_t index_ = 0;
    double pageWidth_ = 0;
    std::shared_ptr<ui::ScrollView> pager_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::shared_ptr<ui::ImageView> closeIcon_;
    std::shared_ptr<base::Timer> timer_;
};
