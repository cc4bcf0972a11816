#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

#include "platform/ui/Image.h"

namespace testsupport {

// One pixel of a drawn picture: straight-alpha RGBA bytes.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
    bool isClear() const { return a == 0; }
    // Within `tolerance` on every channel.
    bool near(const Rgba& other, int tolerance = 8) const;
};
std::ostream& operator<<(std::ostream& out, const Rgba& pixel);

// The pixel at (x, y), in pixels; clear outside the picture.
Rgba pixelAt(const ui::Image& image, int x, int y);
// The pixel under a point of the picture's coordinates (points times the image's scale).
Rgba pixelAtPoint(const ui::Image& image, double x, double y);
// Whether any pixel within the rectangle (in points; clipped to the picture) passes the test.
bool anyPixel(const ui::Image& image, const ui::Rect& points, const std::function<bool(const Rgba&)>& test);
// Whether any pixel outside the rectangle (in points) passes the test.
bool anyPixelOutside(const ui::Image& image, const ui::Rect& points, const std::function<bool(const Rgba&)>& test);

inline bool inked(const Rgba& pixel) { return !pixel.isClear(); }

// The width and height in pixels of a PNG file: its signature and header chunk read; nothing
// when the file is missing or is not a PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngPixelSize(const std::filesystem::path& path);

}  // namespace testsupport
