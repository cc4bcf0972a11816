/*
 * Plays back a recorded canvas onto a cairo context. paint(Canvas) translates so the canvas
 * bounds' origin lands at the context's origin, then walks the ops in order. It handles save and
 * restore itself and passes every other op to paint(CanvasOp), which builds a path and fills,
 * strokes, clears or clips with it, or hands text to the TextPainter. Every state pushed during
 * playback, including the outer one, is popped before it returns. The context therefore ends as it
 * began, whatever the recording left open.
 */
#include "platform/ui/render/CanvasPainter.h"

#include <cairo.h>

#include "platform/ui/render/Shapes.h"
#include "platform/ui/render/TextPainter.h"

namespace ui::render {
namespace {

cairo_line_cap_t capOf(LineCap cap) {
    switch (cap) {
    case LineCap::Round: return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square: return CAIRO_LINE_CAP_SQUARE;
    case LineCap::Butt: return CAIRO_LINE_CAP_BUTT;
    }
    // Reached only for a value outside the listed enumerators; it falls back to butt caps.
    return CAIRO_LINE_CAP_BUTT;
}

// An arc of the circle; angles grow clockwise on screen (y points down).
void arcPath(cairo_t* cr, const CanvasOp& op) {
    if (op.clockwise) {
        cairo_arc(cr, op.center.x, op.center.y, op.radius, op.startAngle, op.endAngle);
    } else {
        cairo_arc_negative(cr, op.center.x, op.center.y, op.radius, op.startAngle, op.endAngle);
    }
}

void sectorPath(cairo_t* cr, const CanvasOp& op) {
    cairo_new_path(cr);
    // The sector starts at the centre; cairo_arc adds a line from there to the arc's start, and
    // closing the path returns to the centre, giving a pie slice.
    cairo_move_to(cr, op.center.x, op.center.y);
    arcPath(cr, op);
    cairo_close_path(cr);
}

}  // namespace

void CanvasPainter::paint(const Canvas& canvas) {
    // An empty canvas touches the context not at all, not even with a save.
    if (canvas.ops().empty()) return;
    cairo_save(cr_);
    // Bounds at (10, 20) make an op drawn at (10, 20) land on the context's origin.
    cairo_translate(cr_, -canvas.bounds().x(), -canvas.bounds().y());
    int open = 0;   // states saved and not yet restored by the drawing
    for (const CanvasOp& op : canvas.ops()) {
        if (op.kind == CanvasOp::Kind::SaveState) {
            cairo_save(cr_);
            ++open;
        } else if (op.kind == CanvasOp::Kind::RestoreState) {
            // A restore with no matching save in the recording is skipped, so it can never pop the
            // painter's own save or the caller's state.
            if (open == 0) continue;
            cairo_restore(cr_);
            --open;
        } else {
            paint(op);
        }
    }
    // Saves the recording left open are unwound here, which is where clips set after them end.
    for (; open > 0; --open) cairo_restore(cr_);
    cairo_restore(cr_);
}

void CanvasPainter::stroke(const CanvasOp& op) {
    setColor(cr_, op.color);
    cairo_set_line_width(cr_, op.lineWidth);
    cairo_set_line_cap(cr_, capOf(op.lineCap));
    // cairo_stroke consumes the path, so each op starts from a fresh one.
    cairo_stroke(cr_);
}

void CanvasPainter::paint(const CanvasOp& op) {
    using Kind = CanvasOp::Kind;
    switch (op.kind) {
    case Kind::FillRect:
        rectPath(cr_, op.rect);
        setColor(cr_, op.color);
        cairo_fill(cr_);
        break;
    case Kind::StrokeRect:
        rectPath(cr_, op.rect);
        stroke(op);
        break;
    case Kind::ClearRect:
        rectPath(cr_, op.rect);
        // The CLEAR operator is set inside save/restore so that later fills go back to the
        // previous operator. CLEAR makes the area transparent whatever the source colour.
        cairo_save(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr_);
        cairo_restore(cr_);
        break;
    case Kind::FillEllipse:
        ellipsePath(cr_, op.rect);
        setColor(cr_, op.color);
        cairo_fill(cr_);
        break;
    case Kind::StrokeEllipse:
        ellipsePath(cr_, op.rect);
        stroke(op);
        break;
    case Kind::StrokeArc:
        // A fresh path keeps cairo_arc from adding a line from a leftover current point to the
        // arc's start.
        cairo_new_path(cr_);
        arcPath(cr_, op);
        stroke(op);
        break;
    case Kind::FillSector:
        sectorPath(cr_, op);
        setColor(cr_, op.color);
        cairo_fill(cr_);
        break;
    case Kind::StrokeLine:
        cairo_new_path(cr_);
        cairo_move_to(cr_, op.from.x, op.from.y);
        cairo_line_to(cr_, op.to.x, op.to.y);
        stroke(op);
        break;
    case Kind::Text:
        text_.draw(op.attributedText, op.rect, op.font, op.color, op.textLayout);
        break;
    case Kind::ClipRect:
        rectPath(cr_, op.rect);
        // cairo_clip intersects with the clip already in force and clears the path; only a restore
        // widens the clip again.
        cairo_clip(cr_);
        break;
    case Kind::ClipSector:
        sectorPath(cr_, op);
        cairo_clip(cr_);
        break;
    case Kind::SaveState:
    case Kind::RestoreState:
        break;   // handled by the playback loop
    }
}

}  // namespace ui::render
