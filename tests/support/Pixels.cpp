/*
 * Reads and checks pixels of drawn ui::Image pictures, and reads a PNG file's size from its
 * header. pixelAt is the single bounds-checked reader, and the other helpers build on it.
 * pixelAtPoint converts points to pixels through the image scale. anyPixel and anyPixelOutside
 * scan every pixel through a shared loop that takes a location predicate.
 */
#include "tests/support/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace testsupport {

bool Rgba::near(const Rgba& other, int tolerance) const {
    // The bytes are promoted to int before subtracting, so there is no wraparound. The tolerance
    // is inclusive: with the default 8, a difference of 8 passes and 9 fails.
    return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
           std::abs(b - other.b) <= tolerance && std::abs(a - other.a) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Rgba& p) {
    return out << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

Rgba pixelAt(const ui::Image& image, int x, int y) {
    // Outside the picture the result is a default Rgba, all zero, which is clear.
    if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) return {};
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.pixelWidth()) + x) * 4;
    const auto& p = image.pixels();
    return {p[at], p[at + 1], p[at + 2], p[at + 3]};
}

Rgba pixelAtPoint(const ui::Image& image, double x, double y) {
    // Floors after scaling: at scale 2, point 1.6 maps to pixel 3.
    return pixelAt(image, static_cast<int>(std::floor(x * image.scale())), static_cast<int>(std::floor(y * image.scale())));
}

namespace {

// Whether a pixel (its top-left corner, in pixels) lies inside the rectangle in points.
bool inside(const ui::Image& image, int x, int y, const ui::Rect& points) {
    const double s = image.scale();
    // A pixel counts only when it lies fully inside. At scale 2, a rect from x 1 to 3 covers
    // pixels 2 to 5, since x ≥ 2 and x + 1 ≤ 6.
    return x >= points.minX() * s && x + 1 <= points.maxX() * s && y >= points.minY() * s && y + 1 <= points.maxY() * s;
}

// Scans rows top to bottom and stops at the first pixel that passes both checks. The test runs
// only where `where` holds.
bool anyPixelWhere(const ui::Image& image, const std::function<bool(int, int)>& where,
                   const std::function<bool(const Rgba&)>& test) {
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (where(x, y) && test(pixelAt(image, x, y))) return true;
        }
    }
    return false;
}

}  // namespace

bool anyPixel(const ui::Image& image, const ui::Rect& points, const std::function<bool(const Rgba&)>& test) {
    return anyPixelWhere(image, [&](int x, int y) { return inside(image, x, y, points); }, test);
}

bool anyPixelOutside(const ui::Image& image, const ui::Rect& points, const std::function<bool(const Rgba&)>& test) {
    // Pixels only partly covered by the rectangle count as outside.
    return anyPixelWhere(image, [&](int x, int y) { return !inside(image, x, y, points); }, test);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> pngPixelSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(24, '\0');
    // A file shorter than 24 bytes, or missing, yields nullopt.
    if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) return std::nullopt;
    // Checks the 8-byte signature, then the first chunk type at bytes 12 to 15, after its 4-byte
    // length.
    if (head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || head.compare(12, 4, "IHDR") != 0) return std::nullopt;
    const auto bigEndian = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(head[at + i]);
        return value;
    };
    // IHDR data starts with width at byte 16 and height at byte 20, both as 4-byte big-endian
    // values.
    return std::pair{bigEndian(16), bigEndian(20)};
}

}  // namespace testsupport
