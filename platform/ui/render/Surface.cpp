/*
 * Converts pixels between the RGBA byte buffers that images hold and cairo ARGB32 image surfaces,
 * which hold premultiplied native-endian words. surfaceFromRGBA premultiplies each pixel into a
 * new surface, and imageFromSurface reverses that into a bitmap Image. Both use cairo's flush and
 * mark-dirty calls around direct access to the pixel memory. Surfaces and contexts are owned
 * through the release functors, so cairo destroys them when their pointers go.
 */
#include "platform/ui/render/Surface.h"

#include <cairo.h>
#include <cstdint>

namespace ui::render {
namespace {

// Cairo keeps each pixel as one native 32-bit word, alpha in the top byte, colours
// premultiplied by alpha; images keep R, G, B, A bytes with straight alpha.
std::uint32_t premultiplied(const std::uint8_t* rgba) {
    const std::uint32_t alpha = rgba[3];
    // Rounded division by 255. For example, (200, 100, 0, 128) gives (200·128+127)/255 = 100 and
    // (100·128+127)/255 = 50, so the word is 0x80643200.
    const auto scaled = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
    return alpha << 24 | scaled(rgba[0]) << 16 | scaled(rgba[1]) << 8 | scaled(rgba[2]);
}

void straight(std::uint32_t word, std::uint8_t* rgba) {
    const std::uint32_t alpha = word >> 24;
    // Opaque pixels are stored unscaled and fully transparent ones carry no colour, so their
    // channels are copied as they are.
    if (alpha == 255 || alpha == 0) {   // most pixels: nothing to divide
        rgba[0] = static_cast<std::uint8_t>(word >> 16);
        rgba[1] = static_cast<std::uint8_t>(word >> 8);
        rgba[2] = static_cast<std::uint8_t>(word);
        rgba[3] = static_cast<std::uint8_t>(alpha);
        return;
    }
    const auto unscaled = [alpha](std::uint32_t channel) {
        // Rounded inverse of the premultiply. For 0x80643200: (100·255+64)/128 = 199 and
        // (50·255+64)/128 = 100, so a round trip can lose one step per channel.
        return static_cast<std::uint8_t>(alpha == 0 ? 0 : (channel * 255 + alpha / 2) / alpha);
    };
    rgba[0] = unscaled((word >> 16) & 0xFF);
    rgba[1] = unscaled((word >> 8) & 0xFF);
    rgba[2] = unscaled(word & 0xFF);
    rgba[3] = static_cast<std::uint8_t>(alpha);
}

// cairo reports failure through an error-state surface rather than null; owning it first means
// that surface is still destroyed when null is returned.
SurfacePtr checked(cairo_surface_t* surface) {
    SurfacePtr owned(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    return owned;
}

}  // namespace

void SurfaceRelease::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }

void ContextRelease::operator()(cairo_t* context) const { cairo_destroy(context); }

SurfacePtr newSurface(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    return checked(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight));
}

SurfacePtr surfaceFromRGBA(int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return nullptr;
    }
    SurfacePtr surface = newSurface(width, height);
    if (!surface) return nullptr;
    // The flush must come before writing cairo's memory directly, and mark_dirty must follow it,
    // so that cairo sees the new pixels.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const std::uint8_t* source = rgba.data();
    for (int y = 0; y < height; ++y) {
        // Rows start at stride bytes apart, which may be more than width·4.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x, source += 4) row[x] = premultiplied(source);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Expects an image surface; every pixel is read through the stride and returned at the given
// scale.
ImagePtr imageFromSurface(cairo_surface_t* surface, double scale) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x, out += 4) straight(row[x], out);
    }
    return Image::withPixels(width, height, std::move(rgba), scale);
}

}  // namespace ui::render
