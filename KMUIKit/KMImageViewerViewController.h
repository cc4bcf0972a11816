#pragma once

#include <memory>
#include <string>

#include "KMUIKit/KMBaseViewController.h"
#include "KMUIKit/KMImageScrollView.h"
#include "KMUIKit/KMImageViewerDelegate.h"
#include "KMUIKit/RotateGesture.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"

// The full-screen photo preview "图片预览": a photo held in memory or loaded from a URL, fitted
// to the screen, zoomed by pinching or double-tapping, turned with two fingers (it springs back
// upright), and, with the bar, "重拍" (retake with the camera) and "删除". Set the photo (and
// the bar) before the view is built, then push the viewer.
class KMImageViewerViewController : public KMBaseViewController,
                                    public ui::ScrollViewDelegate,
                                    public device::ImagePickerDelegate {
public:
    static constexpr int kImageViewTag = 257;
    static constexpr double kToolbarHeight = 40;
    static constexpr double kFadeInDuration = 0.3;
    static constexpr double kSpringBackDuration = 0.3;
    static constexpr double kZoomResetDuration = 0.3;
    static constexpr double kRotateAnimationType = 202;

    static std::shared_ptr<KMImageViewerViewController> create();

    // A null image keeps the one held.
    void setImage(ui::ImagePtr image, bool hasToolbar);
    // An empty URL or the one held already changes only the bar flag.
    void setPhoto(const std::string& url, bool hasToolbar);
    void setDelegate(std::weak_ptr<KMImageViewerDelegate> delegate) { delegate_ = std::move(delegate); }

    ui::ImagePtr image;
    std::string photoUrl;
    double beginRadians = 0;
    std::shared_ptr<ui::View> backgroundView;
    std::shared_ptr<KMImageScrollView> scrollView;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::ActivityIndicator> activityView;
    std::shared_ptr<ui::View> toolbarView;   // only when the bar was asked for before the view was built

    // Fits the photo to the screen (touching its edges on one axis) and centres it.
    void layoutScrollViewAnimated(bool animated);
    // Brings a zoomed photo back to its fitted size over 0.3 s.
    void killScrollViewZoom();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillPopback() override;
    std::string className() const override { return "KMImageViewerViewController"; }

    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView& scrollView, ui::View* view, double scale) override;
    void imagePickerController(device::ImagePicker& picker, const device::PickedMedia& info) override;

protected:
    KMImageViewerViewController() = default;

private:
    ui::Rect fittedFrame() const;
    void showImage();
    void fadeIn();
    void rotate(ui::RotationGestureRecognizer& gesture);
    void rePhotoAction();
    void delPhotoAction();

    std::weak_ptr<KMImageViewerDelegate> delegate_;
    bool hasToolbar_ = false;
};
