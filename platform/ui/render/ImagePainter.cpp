/*
 * Renders Image values through cairo. placement works out the destination rectangle for a content
 * mode, and draw passes it to drawInRect. drawInRect fills one-colour images, or builds a surface
 * from the image's own pixels turned upright or from a named PNG, and falls back to a placeholder
 * box when a named file gives nothing. The surface is painted as up to nine parts. bands splits
 * each axis into two caps and a stretched middle, and each column/row pair becomes a sub-surface
 * scaled into its destination cell.
 */
#include "platform/ui/render/ImagePainter.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <filesystem>

#include "platform/base/AtomicFile.h"
#include "platform/base/Bundle.h"
#include "platform/ui/ImageOps.h"
#include "platform/ui/render/Shapes.h"
#include "platform/ui/render/Surface.h"
#include "platform/ui/render/TextPainter.h"

namespace ui::render {
namespace {

constexpr double kPlaceholderFontSize = 10;

// A named image's PNG in the resource directory, upright. Names that could leave the directory
// (a separator, a leading dot) are not looked up.
SurfacePtr resourcePNG(const std::string& name) {
    const std::string& directory = base::Bundle::main().resourceDirectory;
    // An empty resource directory or an empty name also yields nothing.
    if (directory.empty() || name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string::npos) {
        return nullptr;
    }
    const auto bytes = base::atomicfile::read(std::filesystem::path(directory) / (name + ".png"));
    // A missing file and an undecodable one both give null, which drawInRect answers with the
    // placeholder.
    const ImagePtr decoded = bytes ? decodeImage(*bytes) : nullptr;
    if (!decoded) return nullptr;
    const RGBABitmap bitmap = uprightBitmap(*decoded);
    return surfaceFromRGBA(bitmap.width, bitmap.height, bitmap.rgba);
}

// One band of a stretchable image along an axis: where it is in the source and where it goes.
struct Band {
    double from, length;        // in the picture, in points
    double to, drawnLength;     // in the destination
};

// The three bands along one axis: the leading cap, the stretched middle, the trailing cap.
// Caps larger than the destination shrink in proportion.
std::array<Band, 3> bands(double size, double lead, double trail, double start, double drawn) {
    // Lead is held to the size and trail to what is left: size 10, lead 6, trail 6 gives trail 4
    // and a middle of length 0.
    lead = std::clamp(lead, 0.0, size);
    trail = std::clamp(trail, 0.0, size - lead);
    // Caps wider than the destination shrink together: lead 10, trail 10, drawn 15 gives shrink
    // 0.75, caps of 7.5 and a middle drawn at 0. The second test avoids dividing by zero when both
    // caps are 0.
    const double shrink = lead + trail > drawn && lead + trail > 0 ? drawn / (lead + trail) : 1;
    const double drawnLead = lead * shrink;
    const double drawnTrail = trail * shrink;
    // The three bands tile the source from 0 to size and the destination from start to start +
    // drawn with no gaps.
    return {Band{0, lead, start, drawnLead},
            Band{lead, size - lead - trail, start + drawnLead, drawn - drawnLead - drawnTrail},
            Band{size - trail, trail, start + drawn - drawnTrail, drawnTrail}};
}

}  // namespace

Rect ImagePainter::placement(Size image, const Rect& bounds, ContentMode mode) {
    const double w = image.width;
    const double h = image.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    // Redraw places the image like ScaleToFill.
    case ContentMode::Redraw: return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // A zero or negative image size falls back to the whole bounds instead of dividing by
        // zero.
        if (w <= 0 || h <= 0) return bounds;
        const double sx = bounds.width() / w;
        const double sy = bounds.height() / h;
        // Image 100x50 in bounds 200x200: sx 2, sy 4. Fit takes 2 and gives 200x100 at y 50; Fill
        // takes 4 and gives 400x200 at x -100, overhanging the bounds.
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return {bounds.midX() - w * s / 2, bounds.midY() - h * s / 2, w * s, h * s};
    }
    default: break;
    }
    // The remaining modes keep the natural size. Both axes start centred, and each edge mode below
    // moves only the axis it names.
    double x = bounds.midX() - w / 2;
    double y = bounds.midY() - h / 2;
    if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft) x = bounds.minX();
    if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight) x = bounds.maxX() - w;
    if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight) y = bounds.minY();
    if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight) y = bounds.maxY() - h;
    return {x, y, w, h};
}

void ImagePainter::draw(const Image& image, const Rect& bounds, ContentMode mode) {
    drawInRect(image, placement(image.size(), bounds, mode));
}

void ImagePainter::drawInRect(const Image& image, const Rect& rect) {
    // An empty rectangle draws nothing, not even the placeholder.
    if (rect.isEmpty()) return;
    // A one-colour image fills the whole rectangle; its cap insets play no part.
    if (image.color()) {
        rectPath(cr_, rect);
        setColor(cr_, *image.color());
        cairo_fill(cr_);
        return;
    }
    SurfacePtr picture;
    if (image.pixels().empty()) {
        picture = resourcePNG(image.name());
        if (!picture) return drawPlaceholder(image, rect);
    } else {
        const RGBABitmap bitmap = uprightBitmap(image);
        picture = surfaceFromRGBA(bitmap.width, bitmap.height, bitmap.rgba);
        // A bitmap whose surface cannot be made draws nothing, unlike a named image, which gets
        // the placeholder.
        if (!picture) return;
    }
    const Size size = image.size();
    // Converts points to surface pixels: a 200-pixel-wide surface for a 100-point-wide image gives
    // 2. The 1e-9 floor avoids dividing by zero.
    const double pixelsPerPointX = cairo_image_surface_get_width(picture.get()) / std::max(size.width, 1e-9);
    const double pixelsPerPointY = cairo_image_surface_get_height(picture.get()) / std::max(size.height, 1e-9);
    const EdgeInsets caps = image.capInsets();
    for (const Band& column : bands(size.width, caps.left, caps.right, rect.x(), rect.width())) {
        for (const Band& row : bands(size.height, caps.top, caps.bottom, rect.y(), rect.height())) {
            // Each part is its own source, so that smoothing at its edges takes none of its neighbours.
            const double x = std::round(column.from * pixelsPerPointX);
            const double y = std::round(row.from * pixelsPerPointY);
            // Both edges are rounded and the width is their difference, so neighbouring parts meet
            // exactly. At 2 pixels per point, a band from 2.3 of length 3.3 runs from pixel 5 to
            // 11, width 6.
            const double width = std::round((column.from + column.length) * pixelsPerPointX) - x;
            const double height = std::round((row.from + row.length) * pixelsPerPointY) - y;
            // Empty parts are skipped, such as caps of 0 or a middle shrunk to nothing.
            if (width <= 0 || height <= 0 || column.drawnLength <= 0 || row.drawnLength <= 0) continue;
            const SurfacePtr part(cairo_surface_create_for_rectangle(picture.get(), x, y, width, height));
            cairo_save(cr_);
            rectPath(cr_, {column.to, row.to, column.drawnLength, row.drawnLength});
            // The clip keeps the padded source from painting outside this part's cell.
            cairo_clip(cr_);
            cairo_translate(cr_, column.to, row.to);
            // Maps the part's pixel size onto its drawn size, e.g. 6 pixels drawn over 12 points
            // scales by 2.
            cairo_scale(cr_, column.drawnLength / width, row.drawnLength / height);
            cairo_set_source_surface(cr_, part.get(), 0, 0);
            // PAD repeats the part's edge pixels, so filtering at its border sees its own edge
            // instead of transparency.
            cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
            cairo_paint(cr_);
            cairo_restore(cr_);
        }
    }
}

void ImagePainter::drawPlaceholder(const Image& image, const Rect& rect) {
    rectPath(cr_, rect);
    setColor(cr_, Color::white(0.9));
    cairo_fill(cr_);
    // Inset by half the 1-point line width, so the border's stroke lies inside the rectangle.
    rectPath(cr_, rect.inset(0.5, 0.5));
    setColor(cr_, Color::white(0.75));
    cairo_set_line_width(cr_, 1);
    cairo_stroke(cr_);
    text_.draw(AttributedString(image.name()), rect.inset(2, 2), Font::system(kPlaceholderFontSize),
               Color::darkGrayColor(), {TextAlignment::Center, 0, LineBreakMode::TruncateMiddle, true});
}

}  // namespace ui::render
