/*
 * Shows an image, sizing itself from the image currently displayed. It starts at the initial
 * image's size, ignores touches after init, and adds the image's name (or <bitmap>) to its
 * description.
 */
#include "platform/ui/ImageView.h"

namespace ui {

ImageView::ImageView(ImagePtr initial) : image(std::move(initial)) {
    if (image) setBounds({{0, 0}, image->size()});
}

void ImageView::init() {
    View::init();
    userInteractionEnabled = false;
}

Size ImageView::sizeThatFits(Size) const {
    const ImagePtr shown = displayedImage();
    return shown ? shown->size() : Size{};
}

std::string ImageView::describe() const {
    const ImagePtr shown = displayedImage();
    if (!shown) return View::describe();
    return View::describe() + " image=" + (shown->name().empty() ? "<bitmap>" : shown->name());
}

}  // namespace ui
