#include "platform/ui/render/ViewPainter.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

#include "platform/ui/View.h"
#include "platform/ui/render/Shapes.h"
#include "platform/ui/render/StockViews.h"

namespace ui::render {
namespace {

// Below this alpha a view counts as invisible, as it does for touches.
constexpr double kPaintedAlphaFloor = 0.01;
// A shadow's blur is drawn as this many rounded rectangles from the blur's outer edge inwards.
constexpr int kShadowSteps = 8;

Rect localBounds(const View& view) { return {0, 0, view.bounds().width(), view.bounds().height()}; }

}  // namespace

void ViewPainter::paint(View& view) {
    if (view.hidden || view.alpha() < kPaintedAlphaFloor) return;
    cairo_save(cr_);
    // The frame: the bounds' size about the centre, through the transform.
    const AffineTransform& t = view.transform();
    const cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_translate(cr_, view.center().x, view.center().y);
    cairo_transform(cr_, &matrix);
    cairo_translate(cr_, -view.bounds().width() / 2, -view.bounds().height() / 2);
    const bool translucent = view.alpha() < 1;
    if (translucent) cairo_push_group(cr_);
    paintContents(view);
    if (translucent) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, view.alpha());
    }
    cairo_restore(cr_);
}

void ViewPainter::paintContents(View& view) {
    const Layer& layer = view.layer;
    const Rect bounds = localBounds(view);
    if (layer.shadowOpacity > 0 && !layer.shadowColor.isClear()) paintShadow(view);
    if (!view.backgroundColor().isClear()) {
        roundedRectPath(cr_, bounds, layer.cornerRadius);
        setColor(cr_, view.backgroundColor());
        cairo_fill(cr_);
    }
    cairo_save(cr_);
    if (layer.masksToBounds) {
        roundedRectPath(cr_, bounds, layer.cornerRadius);
        cairo_clip(cr_);
    }
    paintStockView(cr_, view, images_);
    Canvas canvas(view.bounds());
    view.drawRect(canvas);
    canvas_.paint(canvas);
    cairo_translate(cr_, -view.bounds().x(), -view.bounds().y());
    for (const auto& subview : view.subviews()) paint(*subview);
    cairo_restore(cr_);
    if (layer.borderWidth > 0 && !layer.borderColor.isClear()) {
        // Inside the edge, over the content and the subviews.
        const double w = std::min(layer.borderWidth, std::min(bounds.width(), bounds.height()) / 2);
        roundedRectPath(cr_, bounds.inset(w / 2, w / 2), std::max(0.0, layer.cornerRadius - w / 2));
        setColor(cr_, layer.borderColor);
        cairo_set_line_width(cr_, w);
        cairo_stroke(cr_);
    }
}

// The shadow of the rounded bounds, moved by the offset and blurred over the radius: rounded
// rectangles from the blur's outer edge inwards, added up so that the middle gets the full
// colour and the edge fades out.
void ViewPainter::paintShadow(const View& view) {
    const Layer& layer = view.layer;
    const Rect shape = localBounds(view).offset(layer.shadowOffset.width, layer.shadowOffset.height);
    const double blur = std::max(0.0, layer.shadowRadius);
    const int steps = blur > 0 ? kShadowSteps : 1;
    const Color color = layer.shadowColor.withAlpha(layer.shadowColor.alpha * std::clamp(layer.shadowOpacity, 0.0, 1.0));
    // The group covers only where the shadow can fall.
    cairo_save(cr_);
    rectPath(cr_, shape.inset(-blur - 1, -blur - 1));
    cairo_clip(cr_);
    cairo_push_group(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_ADD);
    for (int step = 0; step < steps; ++step) {
        const double grow = steps == 1 ? 0 : blur * (1 - 2 * (step + 0.5) / steps);
        roundedRectPath(cr_, shape.inset(-grow, -grow), std::max(0.0, layer.cornerRadius + grow));
        setColor(cr_, color.withAlpha(color.alpha / steps));
        cairo_fill(cr_);
    }
    cairo_pop_group_to_source(cr_);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

}  // namespace ui::render
