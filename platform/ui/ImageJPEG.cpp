#include "platform/ui/ImageJPEG.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui {

namespace {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

std::uint8_t channel(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

// The source pixel (x, y) shown at (outX, outY) of the upright picture, for a stored bitmap of
// width w and height h.
void sourcePixel(ImageOrientation orientation, int w, int h, int outX, int outY, int& x, int& y) {
    switch (orientation) {
    case ImageOrientation::Up: x = outX; y = outY; break;
    case ImageOrientation::UpMirrored: x = w - 1 - outX; y = outY; break;
    case ImageOrientation::Down: x = w - 1 - outX; y = h - 1 - outY; break;
    case ImageOrientation::DownMirrored: x = outX; y = h - 1 - outY; break;
    case ImageOrientation::Left: x = w - 1 - outY; y = outX; break;
    case ImageOrientation::LeftMirrored: x = w - 1 - outY; y = h - 1 - outX; break;
    case ImageOrientation::Right: x = outY; y = h - 1 - outX; break;
    case ImageOrientation::RightMirrored: x = outY; y = outX; break;
    }
}

Bitmap upright(const Image& image) {
    const int w = image.pixelWidth();
    const int h = image.pixelHeight();
    const bool turned = swapsSides(image.orientation());
    Bitmap out{turned ? h : w, turned ? w : h, {}};
    if (image.orientation() == ImageOrientation::Up) {
        out.rgba = image.pixels();
        return out;
    }
    out.rgba.resize(image.pixels().size());
    for (int outY = 0; outY < out.height; ++outY) {
        for (int outX = 0; outX < out.width; ++outX) {
            int x = 0, y = 0;
            sourcePixel(image.orientation(), w, h, outX, outY, x, y);
            std::copy_n(&image.pixels()[(static_cast<std::size_t>(y) * w + x) * 4], 4,
                        &out.rgba[(static_cast<std::size_t>(outY) * out.width + outX) * 4]);
        }
    }
    return out;
}

// A bitmap of the image's pixel size filled with its colour, or blank (transparent) without one.
Bitmap filled(const Image& image) {
    const Size size = image.size();
    Bitmap out{static_cast<int>(std::ceil(size.width * image.scale())), static_cast<int>(std::ceil(size.height * image.scale())), {}};
    if (out.width <= 0 || out.height <= 0) return {};
    const Color color = image.color().value_or(Color::clearColor());
    const std::uint8_t pixel[4] = {channel(color.red), channel(color.green), channel(color.blue), channel(color.alpha)};
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) std::copy_n(pixel, 4, &out.rgba[i]);
    return out;
}

}  // namespace

std::vector<unsigned char> jpegRepresentation(const Image& image, double quality) {
    const Bitmap bitmap = image.pixels().empty() ? filled(image) : upright(image);
    if (bitmap.rgba.empty()) return {};

    tjhandle compressor = tjInitCompress();
    if (!compressor) return {};
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int jpegQuality = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    const int failed = tjCompress2(compressor, bitmap.rgba.data(), bitmap.width, 0, bitmap.height, TJPF_RGBA, &jpeg,
                                   &jpegSize, TJSAMP_420, jpegQuality, TJFLAG_ACCURATEDCT);
    std::vector<unsigned char> bytes;
    if (!failed) bytes.assign(jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    tjDestroy(compressor);
    return bytes;
}

}  // namespace ui
