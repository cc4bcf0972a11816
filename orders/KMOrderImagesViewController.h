#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KMUIKit/KMBaseViewController.h"
#include "platform/ui/ScrollView.h"

class KMOrderPicModel;

// The photos of an order's work full screen on black, one page a photo, swiped sideways and
// zoomable to three times. The title names the photo more than half in view; a swipe that
// ends on another page shows every photo at its normal size again.
class KMOrderImagesViewController : public KMBaseViewController, public ui::ScrollViewDelegate {
public:
    static std::shared_ptr<KMOrderImagesViewController> create(std::vector<std::shared_ptr<KMOrderPicModel>> photos,
                                                               std::int64_t clickIndex);

    static constexpr double kMaximumZoom = 3;
    static constexpr double kNoticeDuration = 0.5;

    std::vector<std::shared_ptr<KMOrderPicModel>> dataArray;
    std::int64_t clickIndex = 0;
    std::shared_ptr<ui::ScrollView> bigImageScrollView;

    // The page's own short notice, over this page only.
    void showHUDWithText(const std::string& text);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

protected:
    KMOrderImagesViewController() = default;

private:
    void showTitleOf(std::size_t index);

    std::vector<std::shared_ptr<ui::ScrollView>> pages_;
    double offsetX_ = 0;
};
