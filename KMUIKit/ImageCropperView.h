#pragma once

#include <memory>

#include "KMUIKit/CropImageMaskView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace ui {
class PanGestureRecognizer;
class PinchGestureRecognizer;
class RotationGestureRecognizer;
}  // namespace ui

// The photo on the crop screen under a mask with a 3 : 2 window. The user moves, pinches and
// turns the photo anywhere on the view; finishCropping() keeps exactly what the window shows.
class ImageCropperView : public ui::View {
public:
    static constexpr double kWindowAspect = 1.5;   // width ÷ height of the window

    static std::shared_ptr<ImageCropperView> create(const ui::Rect& frame);

    // Shows the photo upright, as wide as the view and centred. The same photo again changes
    // nothing.
    void setImage(const ui::ImagePtr& image);
    // The photo redrawn upright (orientation up).
    const ui::ImagePtr& image() const { return image_; }

    // Draws what the window shows into `croppedImage`: one point of the result for one point
    // of the photo at its fitted size (so a zoomed photo gives a smaller result), parts of the
    // window without photo left transparent. The result's longer side is at most the longer of
    // the photo's pixel sides and the window's width, scaled down with its shape kept when a
    // strong pinch out would ask for more.
    void finishCropping();
    ui::ImagePtr croppedImage;

    std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<CropImageMaskView> maskView() const { return mask_; }
    ui::Size originalImageViewSize;

protected:
    using ui::View::View;
    void init() override;

private:
    void pan(ui::PanGestureRecognizer& gesture);
    void pinch(ui::PinchGestureRecognizer& gesture);
    void rotate(ui::RotationGestureRecognizer& gesture);

    ui::ImagePtr given_;   // the photo as handed in, to tell a new one from the one held
    ui::ImagePtr image_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<CropImageMaskView> mask_;
    // What each gesture has applied so far, so that every call applies only its step.
    ui::Point lastTranslation_;
    double lastScale_ = 1;
    double lastRotation_ = 0;
};
