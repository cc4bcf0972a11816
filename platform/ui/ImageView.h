#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

// Shows an image, or its highlighted image while highlighted. Takes no touches by default.
class ImageView : public View {
public:
    ImagePtr image;
    ImagePtr highlightedImage;
    bool highlighted = false;

    // The highlighted image while highlighted (when there is one), else the image.
    ImagePtr displayedImage() const { return highlighted && highlightedImage ? highlightedImage : image; }

    Size sizeThatFits(Size size) const override;   // the displayed image's size
    std::string describe() const override;

protected:
    ImageView() = default;
    explicit ImageView(ImagePtr image);
    explicit ImageView(const Rect& frame) : View(frame) {}
    void init() override;
};

}  // namespace ui
