#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;

namespace ui::render {

// Shapes and draws text with pango inside the box it is given, clipped to the box. All text
// is set in one CJK font (its Latin letters included) at the font's point size, bold when the
// font is bold, so that pictures look alike on every machine.
class TextPainter {
public:
    explicit TextPainter(cairo_t* cr);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Ranges without a font or colour take the given ones.
    void draw(const AttributedString& text, const Rect& box, const Font& font, const Color& color,
              const TextLayout& layout);

private:
    cairo_t* cr_;
    PangoContext* context_;
};

}  // namespace ui::render
