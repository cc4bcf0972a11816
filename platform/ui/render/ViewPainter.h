#pragma once

#include "platform/ui/render/CanvasPainter.h"
#include "platform/ui/render/ImagePainter.h"
#include "platform/ui/render/TextPainter.h"

typedef struct _cairo cairo_t;

namespace ui {
class View;
}

namespace ui::render {

// Draws a view tree, view by view as the layers of the phone's screen compose: shadow,
// background colour with its corner radius, the view's own content (stock views, then its
// canvas drawing), its subviews (clipped to the rounded bounds when the view clips), border
// on top; all of it at the view's alpha. Hidden views and views under 0.01 alpha draw nothing.
class ViewPainter {
public:
    explicit ViewPainter(cairo_t* cr) : cr_(cr), text_(cr), canvas_(cr, text_), images_(cr, text_) {}

    // The view at its frame, in its superview's bounds coordinates.
    void paint(View& view);
    // The view's layer and subviews with its bounds at the origin, leaving out its own
    // visibility, alpha, position and transform.
    void paintContents(View& view);

private:
    void paintShadow(const View& view);

    cairo_t* cr_;
    TextPainter text_;
    CanvasPainter canvas_;
    ImagePainter images_;
};

}  // namespace ui::render
