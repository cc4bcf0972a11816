#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

typedef struct _cairo cairo_t;

namespace ui::render {

class TextPainter;

// Draws images: bitmaps turned by their orientation, one-colour images, and named images from
// a PNG of that name in the resource directory, or else as a light box with the name.
// Stretchable images keep their caps and stretch the parts between them.
class ImagePainter {
public:
    ImagePainter(cairo_t* cr, TextPainter& text) : cr_(cr), text_(text) {}

    // The image placed in the bounds as the content mode says; it is not clipped to them.
    void draw(const Image& image, const Rect& bounds, ContentMode mode);
    // The image filling the rectangle.
    void drawInRect(const Image& image, const Rect& rect);

    // Where an image of this size goes in the bounds under the content mode.
    static Rect placement(Size imageSize, const Rect& bounds, ContentMode mode);

private:
    void drawPlaceholder(const Image& image, const Rect& rect);

    cairo_t* cr_;
    TextPainter& text_;
};

}  // namespace ui::render
