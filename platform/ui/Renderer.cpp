#include "platform/ui/Renderer.h"

#include <cairo.h>
#include <cmath>
#include <optional>

#include "platform/ui/Application.h"
#include "platform/ui/ImageOps.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/render/Surface.h"
#include "platform/ui/render/ViewPainter.h"

namespace ui {
namespace {

// Larger pictures are refused rather than half made: cairo's own limit is 32767 pixels a side.
constexpr double kLargestSide = 16384;

// A transparent surface of the size at the scale, with a context whose units are points. The
// surface is kept for the next picture of the same size: filling fresh memory costs more than
// drawing a screen.
struct Target {
    cairo_surface_t* surface = nullptr;
    render::ContextPtr cr;
};

std::optional<Target> target(Size size, double scale) {
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0)) return std::nullopt;
    const double width = std::ceil(size.width * scale);
    const double height = std::ceil(size.height * scale);
    if (width > kLargestSide || height > kLargestSide) return std::nullopt;
    thread_local render::SurfacePtr kept;
    if (!kept || cairo_image_surface_get_width(kept.get()) != width || cairo_image_surface_get_height(kept.get()) != height) {
        kept = render::newSurface(static_cast<int>(width), static_cast<int>(height));
    }
    if (!kept) return std::nullopt;
    Target out;
    out.surface = kept.get();
    out.cr.reset(cairo_create(out.surface));
    cairo_set_operator(out.cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(out.cr.get());
    cairo_set_operator(out.cr.get(), CAIRO_OPERATOR_OVER);
    cairo_scale(out.cr.get(), scale, scale);
    return out;
}

}  // namespace

ImagePtr Renderer::drawView(View& view, double scale) {
    view.layoutIfNeeded();
    auto drawing = target(view.bounds().size, scale);
    if (!drawing) return nullptr;
    render::ViewPainter(drawing->cr.get()).paintContents(view);
    return render::imageFromSurface(drawing->surface, scale);
}

ImagePtr Renderer::drawScreen(double scale) {
    Window::layoutAllWindows();
    const Rect screen = Application::shared().mainScreenBounds;
    auto drawing = target(screen.size, scale);
    if (!drawing) return nullptr;
    cairo_t* cr = drawing->cr.get();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_translate(cr, -screen.x(), -screen.y());
    render::ViewPainter painter(cr);
    for (const auto& window : Application::shared().windows()) painter.paint(*window);
    return render::imageFromSurface(drawing->surface, scale);
}

bool Renderer::writePNG(const Image& image, const std::string& path) {
    const RGBABitmap bitmap = uprightBitmap(image);
    const render::SurfacePtr surface =
        image.pixels().empty() ? nullptr : render::surfaceFromRGBA(bitmap.width, bitmap.height, bitmap.rgba);
    return surface && cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace ui
