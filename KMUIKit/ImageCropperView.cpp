/*
 * Shows a photo under a fixed crop window. One-finger pan, pinch and rotation gestures move the
 * photo by changing only the image view's transform. Each handler applies just the change since
 * its last call and keeps the running value. finishCropping maps the photo's pixels through that
 * same transform into the window and draws the result into croppedImage. init creates the image
 * view and the mask, so it must run before setImage or finishCropping.
 */
#include "KMUIKit/ImageCropperView.h"

#include <algorithm>
#include <cmath>

#include "KMUIKit/WeakSelf.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageOps.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"

std::shared_ptr<ImageCropperView> ImageCropperView::create(const ui::Rect& frame) {
    return ui::make<ImageCropperView>(frame);
}

void ImageCropperView::init() {
    setClipsToBounds(true);
    setBackgroundColor(ui::Color::clearColor());

    const ui::Rect own = bounds();
    imageView_ = ui::make<ui::ImageView>(own);
    imageView_->userInteractionEnabled = true;
    addSubview(imageView_);

    mask_ = ui::make<CropImageMaskView>(imageView_->bounds());
    mask_->setBackgroundColor(ui::Color::clearColor());
    mask_->userInteractionEnabled = false;
    addSubview(mask_);
    // The window spans the full width of the view, and its height is that width divided by
    // kWindowAspect.
    mask_->setCropSize({own.width(), own.width() / kWindowAspect});

    auto pan = ui::PanGestureRecognizer::create();
    pan->minimumNumberOfTouches = 1;
    pan->maximumNumberOfTouches = 1;
    pan->addTarget(KMKit::weakCallback(this, [](ImageCropperView& self, ui::GestureRecognizer& g) {
        self.pan(static_cast<ui::PanGestureRecognizer&>(g));
    }));
    ui::addGestureRecognizer(*this, pan);

    auto pinch = ui::PinchGestureRecognizer::create();
    pinch->addTarget(KMKit::weakCallback(this, [](ImageCropperView& self, ui::GestureRecognizer& g) {
        self.pinch(static_cast<ui::PinchGestureRecognizer&>(g));
    }));
    ui::addGestureRecognizer(*this, pinch);

    auto rotation = ui::RotationGestureRecognizer::create();
    rotation->addTarget(KMKit::weakCallback(this, [](ImageCropperView& self, ui::GestureRecognizer& g) {
        self.rotate(static_cast<ui::RotationGestureRecognizer&>(g));
    }));
    ui::addGestureRecognizer(*this, rotation);
}

void ImageCropperView::setImage(const ui::ImagePtr& image) {
    // The normalized copy is rebuilt only for a different image. Passing the same image again just
    // lays it out afresh.
    if (image != given_) {
        given_ = image;
        image_ = ui::normalizedImage(image);
    }
    const ui::Size photo = image_ ? image_->size() : ui::Size{};
    // A photo without width shows at no size rather than dividing by zero.
    const double k = photo.width > 0 ? static_cast<float>(bounds().width() / photo.width) : 0;
    originalImageViewSize = {k * photo.width, k * photo.height};
    imageView_->setFrame({{0, 0}, originalImageViewSize});
    imageView_->image = image_;
    imageView_->setCenter(bounds().center());
}

void ImageCropperView::pan(ui::PanGestureRecognizer& gesture) {
    // The translation counts from the gesture's start, so only the change is applied: readings of
    // 10 then 25 move the photo by 10 and then by 15.
    if (gesture.state() == ui::GestureState::Began) lastTranslation_ = {};
    const ui::Point t = gesture.translationInView(this);
    const auto step = ui::AffineTransform::translation(t.x - lastTranslation_.x, t.y - lastTranslation_.y);
    imageView_->setTransform(imageView_->transform().concat(step));
    lastTranslation_ = t;
}

void ImageCropperView::pinch(ui::PinchGestureRecognizer& gesture) {
    if (gesture.state() == ui::GestureState::Began) {
        // The first event of a pinch only resets the base and applies nothing.
        lastScale_ = 1;
        return;
    }
    const double scale = gesture.scale();
    if (!(scale > 0) || !(lastScale_ > 0)) return;   // fingers on one spot: no factor to apply
    // The scale is cumulative as well: readings of 1.2 then 1.5 zoom by 1.2 and then by 1.25.
    const double step = scale / lastScale_;
    imageView_->setTransform(imageView_->transform().scaled(step, step));
    lastScale_ = scale;
}

void ImageCropperView::rotate(ui::RotationGestureRecognizer& gesture) {
    const auto state = gesture.state();
    // The base resets only when the gesture ends, is cancelled or fails, so the next rotation
    // starts from 0.
    if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled || state == ui::GestureState::Failed) {
        lastRotation_ = 0;
        return;
    }
    imageView_->setTransform(imageView_->transform().rotated(gesture.rotation() - lastRotation_));
    lastRotation_ = gesture.rotation();
}

void ImageCropperView::finishCropping() {
    const ui::AffineTransform& turn = imageView_->transform();
    // A zero or negative zoom, a missing photo or a zero-width view leaves croppedImage null.
    const double zoom = turn.scaleX();
    const double windowWidth = bounds().width();
    const double windowHeight = windowWidth / kWindowAspect;
    croppedImage = nullptr;
    if (!image_ || !(zoom > 0) || !(windowWidth > 0)) return;

    // Points of the result: the window at 1 ÷ zoom. A strong pinch out would ask for a huge
    // bitmap, so the longer side is held to the photo's own pixels (or the window's width).
    const double width = windowWidth / zoom;
    const double height = windowHeight / zoom;
    // For example, with aspect 2 and zoom 0.1 a 320-wide view asks for 3200 by 1600. A 1000 by 500
    // photo limits the longer side to 1000, so a factor of 0.3125 gives 1000 by 500 pixels.
    const double limit = std::max({static_cast<double>(image_->pixelWidth()), static_cast<double>(image_->pixelHeight()),
                                   std::ceil(windowWidth)});
    const double factor = std::min(1.0, limit / std::max(width, height));
    // The small epsilon keeps rounding noise such as 500.0000000001 from adding a whole pixel.
    const int pixelWidth = static_cast<int>(std::ceil(width * factor - 1e-9));
    const int pixelHeight = static_cast<int>(std::ceil(height * factor - 1e-9));

    // From the photo's upright pixels to the result: onto the image view's bounds, about its
    // centre through its transform into this view, then from the window's corner at the
    // result's scale.
    const ui::Rect window = mask_->cropRect;
    const ui::Rect shown = imageView_->bounds();
    const ui::Point centre = imageView_->center();
    // The last scale by factor ÷ zoom undoes the on-screen zoom and shrinks the result to the
    // pixel size worked out above.
    const auto pictureToTarget =
        ui::AffineTransform::scale(shown.width() / image_->pixelWidth(), shown.height() / image_->pixelHeight())
            .concat(ui::AffineTransform::translation(-shown.width() / 2, -shown.height() / 2))
            .concat(turn)
            .concat(ui::AffineTransform::translation(centre.x - window.x(), centre.y - window.y()))
            .concat(ui::AffineTransform::scale(factor / zoom, factor / zoom));
    croppedImage = ui::drawnImage(*image_, pixelWidth, pixelHeight, pictureToTarget);
}
