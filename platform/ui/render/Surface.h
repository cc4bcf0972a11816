#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Image.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui::render {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const;
};
struct ContextRelease {
    void operator()(cairo_t* context) const;
};
// Owned cairo objects; null when cairo could not make them.
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using ContextPtr = std::unique_ptr<cairo_t, ContextRelease>;

// A transparent image surface of the pixel size; null when cairo cannot make one that large.
SurfacePtr newSurface(int pixelWidth, int pixelHeight);
// RGBA pixels (straight alpha, row by row) as a surface; null when there are none.
SurfacePtr surfaceFromRGBA(int width, int height, const std::vector<std::uint8_t>& rgba);
// The surface's pixels as a bitmap image of the scale.
ImagePtr imageFromSurface(cairo_surface_t* surface, double scale);

}  // namespace ui::render
