/*
 * Shows one photo full screen. setImage or setPhoto store the photo and the bar flag before
 * viewDidLoad builds a PhotoArea background holding a KMImageScrollView with the tagged image
 * view, a spinner and the optional bar. viewWillAppear calls showImage, which shows the held image
 * or loads photoUrl, fits the scroll view with layoutScrollViewAnimated and fades the background
 * in. Zoom ends and area resizes come back to fittedFrame; the rotation gesture turns the
 * background, which springs back. Retake replaces image through the camera picker; delete and back
 * report to the weak delegate.
 */
#include "KMUIKit/KMImageViewerViewController.h"

#include <functional>

#include "KMUIKit/KMCameraPermission.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageOps.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr double kToolbarButtonWidth = 60;
constexpr double kSpinnerSide = 22;
constexpr double kSpinnerFromBottom = 100;
// Near zero: an animated fit reaches its end almost at once.
constexpr double kFitAnimationDuration = 0.0001;
// The view that holds the photo; it tells the viewer when its size changed (the bar above it
// came or went after the photo was fitted), so that the photo is fitted to the new size.
class PhotoArea : public ui::View {
public:
    std::function<void()> didResize;

protected:
    using ui::View::View;
    void layoutSubviews() override {
        // Only a real size change calls back, so repeated layout passes at the same size leave the
        // photo alone.
        if (bounds().size == laidOut_) return;
        laidOut_ = bounds().size;
        if (didResize) didResize();
    }

private:
    ui::Size laidOut_;
};

const ui::Autoresizing kFlexibleMargins = ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
                                          ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin;
}  // namespace

std::shared_ptr<KMImageViewerViewController> KMImageViewerViewController::create() {
    return ui::make<KMImageViewerViewController>();
}

void KMImageViewerViewController::setImage(ui::ImagePtr newImage, bool hasToolbar) {
    hasToolbar_ = hasToolbar;
    if (newImage) image = std::move(newImage);
}

void KMImageViewerViewController::setPhoto(const std::string& url, bool hasToolbar) {
    hasToolbar_ = hasToolbar;
    if (!url.empty() && url != photoUrl) photoUrl = url;
}

// ---- Building ----

void KMImageViewerViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    using ui::Autoresizing;
    setTitle("图片预览");
    auto root = view();
    root->setBackgroundColor(ui::Color::blackColor());
    const ui::Rect own = root->bounds();

    auto area = ui::make<PhotoArea>(own);
    // Refits only while a photo is shown and not zoomed in, so a resize never undoes the user's
    // zoom.
    area->didResize = KMKit::weakCallback(this, [](KMImageViewerViewController& self) {
        if (self.imageView->image && self.scrollView->zoomScale() <= 1) self.layoutScrollViewAnimated(false);
    });
    backgroundView = area;
    // Off until a photo is present, so the rotation gesture on the area waits for the photo.
    backgroundView->userInteractionEnabled = false;
    backgroundView->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    root->addSubview(backgroundView);

    // hasToolbar_ is read here only, so changing it after the view is built neither adds nor
    // removes the bar.
    if (hasToolbar_) {
        toolbarView = ui::make<ui::View>(ui::Rect{0, own.height() - kToolbarHeight, own.width(), kToolbarHeight});
        toolbarView->setBackgroundColor(ui::Color::white(0, 0.6));
        toolbarView->autoresizingMask = Autoresizing::FlexibleTopMargin;
        // In a 320-wide view the buttons sit at x 0 and 260, each 60 wide and as tall as the
        // 40-high bar.
        const auto addButton = [&](double x, const char* title, void (KMImageViewerViewController::*action)()) {
            auto button = ui::make<ui::Button>(ui::Rect{x, 0, kToolbarButtonWidth, kToolbarHeight});
            button->setTitle(title);
            button->setTitleColor(ui::Color::whiteColor());
            button->addTarget(ui::ControlEvent::TouchUpInside,
                              KMKit::weakCallback(this, [action](KMImageViewerViewController& self) { (self.*action)(); }));
            toolbarView->addSubview(button);
        };
        addButton(0, "重拍", &KMImageViewerViewController::rePhotoAction);
        addButton(own.width() - kToolbarButtonWidth, "删除", &KMImageViewerViewController::delPhotoAction);
        root->addSubview(toolbarView);
    }

    // The scroll view and image view start at the full area; layoutScrollViewAnimated shrinks them
    // to the photo once one is shown.
    const ui::Rect bounds = backgroundView->bounds();
    scrollView = KMImageScrollView::create(bounds);
    scrollView->setBackgroundColor(ui::Color::blackColor());
    scrollView->delegate = KMKit::weakSelf(this);
    backgroundView->addSubview(scrollView);

    imageView = ui::make<ui::ImageView>(bounds);
    imageView->contentMode = ui::ContentMode::ScaleAspectFit;
    imageView->tag = kImageViewTag;
    scrollView->addSubview(imageView);

    activityView = ui::make<ui::ActivityIndicator>(ui::ActivityIndicator::Style::White);
    // Centred across, its top 100 above the area's bottom; its margins flex as the area resizes.
    activityView->setFrame(
        {bounds.width() / 2 - kSpinnerSide / 2, bounds.height() - kSpinnerFromBottom, kSpinnerSide, kSpinnerSide});
    activityView->autoresizingMask = kFlexibleMargins;
    backgroundView->addSubview(activityView);

    ui::addGestureRecognizer(*backgroundView,
                             RotateGesture::create(KMKit::weakCallback(
                                 this, [](KMImageViewerViewController& self, ui::GestureRecognizer& gesture) {
                                     self.rotate(static_cast<ui::RotationGestureRecognizer&>(gesture));
                                 })));
}

// ---- Showing the photo ----

void KMImageViewerViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    showImage();
}

void KMImageViewerViewController::showImage() {
    // A held image, handed in or retaken, wins over photoUrl and no load starts.
    if (image) {
        imageView->image = image;
        backgroundView->userInteractionEnabled = true;
        layoutScrollViewAnimated(false);
        fadeIn();
        return;
    }
    // Without an image the URL is loaded; the spinner runs and touches are blocked until the load
    // ends either way.
    activityView->startAnimating();
    backgroundView->userInteractionEnabled = false;
    ui::ImageLoadOptions options;
    options.success = KMKit::weakCallback(this, [](KMImageViewerViewController& self, const ui::ImagePtr& loaded) {
        // The loaded image is kept in image, so a back press reports it through changePhoto.
        self.image = loaded;
        self.imageView->image = loaded;
        self.activityView->stopAnimating();
        self.backgroundView->userInteractionEnabled = true;
        self.layoutScrollViewAnimated(false);
        self.fadeIn();
    });
    // On failure the area is re-enabled with no photo; fitting and fading are skipped, so the
    // scroll view keeps the full area.
    options.failure = KMKit::weakCallback(this, [](KMImageViewerViewController& self, const std::string&) {
        self.activityView->stopAnimating();
        self.backgroundView->userInteractionEnabled = true;
    });
    ui::setImageWithURL(*imageView, photoUrl, nullptr, std::move(options));
}

void KMImageViewerViewController::fadeIn() {
    ui::LayerAnimation fade;
    fade.keyPath = "opacity";
    fade.fromValue = 0.0;
    fade.toValue = 1.0;
    fade.duration = kFadeInDuration;
    fade.timingFunction = "easeOut";
    backgroundView->layer.addAnimation(std::move(fade), "opacity");
}

ui::Rect KMImageViewerViewController::fittedFrame() const {
    const ui::ImagePtr shown = imageView->image;
    const ui::Size area = backgroundView->frame().size;
    const ui::Size size = shown ? shown->size() : ui::Size{};
    // A picture without size, or no room, leaves the frame as it is: nothing to divide by.
    if (!(size.width > 0) || !(size.height > 0) || !(area.width > 0) || !(area.height > 0)) return scrollView->frame();
    // The larger ratio makes the photo fit both ways: 1000 × 500 in a 320 × 480 area gives s =
    // max(3.125, 1.04) = 3.125, a 320 × 160 frame at (0, 160).
    const double s = std::max(size.width / area.width, size.height / area.height);
    const double width = size.width / s;
    const double height = size.height / s;
    return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

void KMImageViewerViewController::layoutScrollViewAnimated(bool animated) {
    const auto fit = [this] {
        scrollView->setFrame(fittedFrame());
        scrollView->setCenter(backgroundView->bounds().center());
        // Content equals the frame and the offset is reset, so an unzoomed photo cannot be
        // scrolled.
        scrollView->setContentSize(scrollView->bounds().size);
        scrollView->setContentOffset({0, 0});
        imageView->setFrame(scrollView->bounds());
    };
    if (animated) {
        ui::View::animate(kFitAnimationDuration, fit);
    } else {
        fit();
    }
}

// ---- Zooming ----

std::shared_ptr<ui::View> KMImageViewerViewController::viewForZoomingInScrollView(ui::ScrollView& zooming) {
    // The tagged image view is what pinching and zoomToRect scale.
    return zooming.viewWithTag(kImageViewTag);
}

void KMImageViewerViewController::killScrollViewZoom() {
    // First animates the scroll view back to the fitted frame while still zoomed; only if that
    // animation finished does it drop the zoom to 1 without animation and fit again, so content
    // size and offset match the frame.
    ui::View::animate(
        kZoomResetDuration,
        [this] {
            scrollView->setFrame(fittedFrame());
            imageView->setFrame(scrollView->bounds());
        },
        KMKit::weakCallback(this, [](KMImageViewerViewController& self, bool finished) {
            if (!finished) return;
            self.scrollView->setZoomScale(1, false);
            self.imageView->setFrame(self.scrollView->bounds());
            self.layoutScrollViewAnimated(false);
        }));
}

void KMImageViewerViewController::scrollViewDidEndZooming(ui::ScrollView& zooming, ui::View* /*view*/, double /*scale*/) {
    // At scale 1 or less the photo is fitted again, animated; above that the scroll view is
    // resized to the zoomed photo, capped at the area, and centred.
    if (zooming.zoomScale() <= 1) return layoutScrollViewAnimated(true);
    const ui::Size area = backgroundView->frame().size;
    const ui::Rect photo = imageView->frame();
    // Example: a zoomed photo with maxX 600 in a 320-wide area gives width 320; maxX 200 gives
    // 200, leaving black bands beside it.
    const double width = photo.maxX() <= area.width ? photo.maxX() : area.width;
    const double height = photo.maxY() <= area.height ? photo.maxY() : area.height;
    const ui::Rect old = zooming.frame();
    zooming.setFrame({area.width / 2 - width / 2, area.height / 2 - height / 2, width, height});
    zooming.setCenter(backgroundView->bounds().center());
    const ui::Rect moved = zooming.frame();
    if (moved == old) return;
    const ui::Point offset = zooming.contentOffset();
    // Each axis of the offset drops by how far the frame's origin moved on it, floored at 0:
    // offset x 100 and a move of 40 gives 60.
    zooming.setContentOffset({std::max(offset.x - std::abs(moved.x() - old.x()), 0.0),
                              std::max(offset.y - std::abs(moved.y() - old.y()), 0.0)});
}

// ---- Turning ----

void KMImageViewerViewController::rotate(ui::RotationGestureRecognizer& gesture) {
    switch (gesture.state()) {
    case ui::GestureState::Began:
        // Removes running layer animations, the spring back and the fade among them, before the
        // turn starts.
        backgroundView->layer.removeAllAnimations();
        beginRadians = gesture.rotation();
        backgroundView->setTransform(ui::AffineTransform::rotation(beginRadians));
        return;
    case ui::GestureState::Changed:
        // Each change sets the transform to the Began angle plus the gesture's current rotation.
        backgroundView->setTransform(ui::AffineTransform::rotation(beginRadians + gesture.rotation()));
        return;
    // Every other state springs the area back upright.
    default:
        break;
    }
    ui::LayerAnimation springBack;
    springBack.keyPath = "transform";
    springBack.toValue = ui::AffineTransform::identity();
    springBack.duration = kSpringBackDuration;
    // Kept with forwards fill after it ends, so the layer holds the upright pose until didStop
    // sets the identity transform on the view.
    springBack.removedOnCompletion = false;
    springBack.fillMode = "forwards";
    springBack.userValues["AnimationType"] = kRotateAnimationType;
    springBack.didStop = KMKit::weakCallback(this, [](KMImageViewerViewController& self, bool finished) {
        if (finished) self.backgroundView->setTransform(ui::AffineTransform::identity());
    });
    backgroundView->layer.addAnimation(std::move(springBack), "RotateAnimation");
}

// ---- Retake and delete ----

void KMImageViewerViewController::rePhotoAction() {
    // A denied or restricted camera gets the system alert; a device without a camera does nothing.
    if (KMCameraPermission::isDenied()) return KMCameraPermission::showDeniedSystemAlert();
    if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::Camera)) return;
    auto picker = device::ImagePicker::create();
    picker->sourceType = device::ImagePickerSourceType::Camera;
    // The picker's delegate is this viewer as a shared pointer; shared_from_this needs the viewer
    // owned by a shared_ptr, as create returns it.
    picker->delegate = std::static_pointer_cast<KMImageViewerViewController>(shared_from_this());
    presentViewController(picker, true);
}

void KMImageViewerViewController::imagePickerController(device::ImagePicker& picker, const device::PickedMedia& info) {
    // Anything but a still image is ignored and the picker stays up.
    if (info.mediaType != device::kMediaTypeImage) return;
    // The retaken photo replaces image, scaled by imageWithLongestSide, and keeps the bar flag.
    if (info.originalImage) setImage(ui::imageWithLongestSide(*info.originalImage), hasToolbar_);
    picker.dismissViewController(true);
}

void KMImageViewerViewController::delPhotoAction() {
    // Keeps the viewer alive through the pop so the delegate call after it runs on a live object.
    const auto keep = shared_from_this();   // popping releases the screen from its stack
    if (auto navigation = navigationController()) navigation->popViewController(true);
    if (auto delegate = delegate_.lock()) delegate->delectPhoto();
}

void KMImageViewerViewController::viewWillPopback() {
    const auto keep = shared_from_this();   // popping releases the screen from its stack
    // The base pops the screen; the delegate hears only when an image is held, so a URL photo that
    // never loaded reports nothing.
    KMBaseViewController::viewWillPopback();
    if (!image) return;
    if (auto delegate = delegate_.lock()) delegate->changePhoto(image);
}
