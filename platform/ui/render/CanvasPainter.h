#pragma once

#include "platform/ui/Canvas.h"

typedef struct _cairo cairo_t;

namespace ui::render {

class TextPainter;

// Plays back what a view drew into its recording canvas, in the canvas's bounds coordinates.
// Clips last until the state saved before them is restored, or until the playback ends.
class CanvasPainter {
public:
    CanvasPainter(cairo_t* cr, TextPainter& text) : cr_(cr), text_(text) {}

    void paint(const Canvas& canvas);

private:
    void paint(const CanvasOp& op);
    void stroke(const CanvasOp& op);

    cairo_t* cr_;
    TextPainter& text_;
};

}  // namespace ui::render
