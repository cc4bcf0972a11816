/*
 * Produces upright, straight-alpha RGBA bitmaps from images and redraws them at other sizes.
 * uprightBitmap either rotates stored pixels by orientation through sourcePixel or paints a flat
 * fill for pixel-less images. resampledImage and drawnImage pass that bitmap to draw, which
 * inverts the picture-to-target transform and takes n×n samples per target pixel through a
 * bilinear, premultiplied Sampler. It then un-premultiplies the average. imageWithLongestSide
 * chooses the target size through sizeWithLongestSide first.
 */
#include "platform/ui/ImageOps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
namespace {

// Clamps to 0…1, scales and rounds: 0.5 gives 127.5, which rounds to 128.
std::uint8_t channel(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

// The stored pixel (x, y) shown at (outX, outY) of the upright picture, for a stored bitmap of
// width w and height h. Left and right turn the stored pixels a quarter counter-clockwise and
// clockwise; the mirrored ones flip them horizontally first.
void sourcePixel(ImageOrientation orientation, int w, int h, int outX, int outY, int& x, int& y) {
    // For example, Left with a stored 4×2 bitmap gives a 2×4 output, and output (0,0) reads stored
    // (3,0).
    switch (orientation) {
    case ImageOrientation::Up: x = outX; y = outY; break;
    case ImageOrientation::UpMirrored: x = w - 1 - outX; y = outY; break;
    case ImageOrientation::Down: x = w - 1 - outX; y = h - 1 - outY; break;
    case ImageOrientation::DownMirrored: x = outX; y = h - 1 - outY; break;
    case ImageOrientation::Left: x = w - 1 - outY; y = outX; break;
    case ImageOrientation::LeftMirrored: x = outY; y = outX; break;
    case ImageOrientation::Right: x = outY; y = h - 1 - outX; break;
    case ImageOrientation::RightMirrored: x = w - 1 - outY; y = h - 1 - outX; break;
    }
}

RGBABitmap turnedUpright(const Image& image) {
    const int w = image.pixelWidth();
    const int h = image.pixelHeight();
    const bool turned = swapsSides(image.orientation());
    // When swapsSides holds, the output takes the stored height as its width. A 4×2 bitmap shown
    // Left comes out 2×4.
    RGBABitmap out{turned ? h : w, turned ? w : h, {}};
    if (image.orientation() == ImageOrientation::Up) {
        out.rgba = image.pixels();
        return out;
    }
    // The byte count is unchanged, since a rotation keeps w × h pixels.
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

RGBABitmap filled(const Image& image) {
    const Size size = image.size();
    // The size is rounded up to whole pixels: 10.2 points at scale 2 is 20.4, which gives 21.
    RGBABitmap out{static_cast<int>(std::ceil(size.width * image.scale())),
                   static_cast<int>(std::ceil(size.height * image.scale())), {}};
    if (out.empty()) return {};
    // An image with no colour, such as a named resource, fills with clearColor, making a
    // transparent bitmap.
    const Color color = image.color().value_or(Color::clearColor());
    const std::uint8_t pixel[4] = {channel(color.red), channel(color.green), channel(color.blue), channel(color.alpha)};
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) std::copy_n(pixel, 4, &out.rgba[i]);
    return out;
}

// Reads a bitmap with bilinear filtering in premultiplied alpha, so that transparent
// neighbours do not darken edges. Outside the bitmap it is transparent, or with `clampToEdge`
// the nearest edge pixel.
class Sampler {
public:
    Sampler(const RGBABitmap& bitmap, bool clampToEdge) : bitmap_(bitmap), clamp_(clampToEdge) {}

    // Premultiplied RGBA at a position in pixels (pixel i covers [i, i + 1)).
    std::array<double, 4> at(double x, double y) const {
        // Pixel centres sit at i + 0.5, so x = 2.5 gives u = 2 and wx = 0 and reads pixel 2 alone.
        const double u = x - 0.5;
        const double v = y - 0.5;
        const double fx = std::floor(u);
        const double fy = std::floor(v);
        const double wx = u - fx;
        const double wy = v - fy;
        const int x0 = static_cast<int>(fx);
        const int y0 = static_cast<int>(fy);
        std::array<double, 4> sum{};
        const std::array<std::array<double, 3>, 4> taps{{{0, 0, (1 - wx) * (1 - wy)},
                                                         {1, 0, wx * (1 - wy)},
                                                         {0, 1, (1 - wx) * wy},
                                                         {1, 1, wx * wy}}};
        for (const auto& [dx, dy, weight] : taps) {
            // A position exactly on a pixel centre reads only that pixel.
            if (weight == 0) continue;
            const auto pixel = premultiplied(x0 + static_cast<int>(dx), y0 + static_cast<int>(dy));
            for (int c = 0; c < 4; ++c) sum[c] += pixel[c] * weight;
        }
        return sum;
    }

private:
    std::array<double, 4> premultiplied(int x, int y) const {
        if (clamp_) {
            x = std::clamp(x, 0, bitmap_.width - 1);
            y = std::clamp(y, 0, bitmap_.height - 1);
        } else if (x < 0 || y < 0 || x >= bitmap_.width || y >= bitmap_.height) {
            return {};
        }
        const std::uint8_t* p = &bitmap_.rgba[(static_cast<std::size_t>(y) * bitmap_.width + x) * 4];
        const double alpha = p[3] / 255.0;
        // Colour is weighted by alpha / 255, while alpha stays on the 0…255 scale. draw divides
        // the colour by alpha again later.
        return {p[0] * alpha, p[1] * alpha, p[2] * alpha, static_cast<double>(p[3])};
    }

    const RGBABitmap& bitmap_;
    bool clamp_;
};

// How many samples a side each target pixel takes: more where the picture shrinks, so that a
// reduction averages the pixels it covers instead of skipping them.
int samplesPerSide(const AffineTransform& pictureToTarget) {
    constexpr int kMaximumSamplesPerSide = 8;
    const double shrink = std::min(pictureToTarget.scaleX(), std::abs(pictureToTarget.scaleY()));
    // Enlarging, keeping scale, or a scale that is not positive takes a single sample. Shrinking
    // to 0.3 takes ceil(3.33) = 4 per side, which is 16 samples, and 0.1 is capped at 8.
    if (!(shrink > 0) || shrink >= 1) return 1;
    return std::clamp(static_cast<int>(std::ceil(1 / shrink)), 1, kMaximumSamplesPerSide);
}

ImagePtr draw(const RGBABitmap& picture, int width, int height, const AffineTransform& pictureToTarget,
              bool clampToEdge) {
    if (width < 1 || height < 1 || picture.empty()) return nullptr;
    // Each target position is mapped back into the picture, so every target pixel is visited
    // exactly once.
    const AffineTransform targetToPicture = pictureToTarget.inverted();
    const Sampler sampler(picture, clampToEdge);
    const int n = samplesPerSide(pictureToTarget);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::array<double, 4> sum{};
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    // Samples sit at sub-pixel centres: with n = 2 the offsets are 0.25 and 0.75.
                    const Point at = targetToPicture.apply({x + (sx + 0.5) / n, y + (sy + 0.5) / n});
                    const auto sample = sampler.at(at.x, at.y);
                    for (int c = 0; c < 4; ++c) sum[c] += sample[c];
                }
            }
            std::uint8_t* p = &out[(static_cast<std::size_t>(y) * width + x) * 4];
            const double alpha = sum[3] / (n * n);
            // The output buffer starts zeroed, so skipping leaves all four bytes 0.
            if (alpha <= 0) continue;   // stays transparent
            for (int c = 0; c < 3; ++c) {
                // Un-premultiplies the average. If an opaque red sample (255) meets a fully
                // transparent one, the colour sum averages 127.5 and alpha is 127.5, so red stays
                // 255 instead of darkening to 128.
                p[c] = static_cast<std::uint8_t>(std::lround(std::clamp(sum[c] / (n * n) * 255 / alpha, 0.0, 255.0)));
            }
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 255.0)));
        }
    }
    return Image::withPixels(width, height, std::move(out));
}

}  // namespace

RGBABitmap uprightBitmap(const Image& image) { return image.pixels().empty() ? filled(image) : turnedUpright(image); }

ImagePtr normalizedImage(const ImagePtr& image) {
    // Returns the same pointer for null, pixel-less or already upright images.
    if (!image || image->pixels().empty() || image->orientation() == ImageOrientation::Up) return image;
    RGBABitmap upright = turnedUpright(*image);
    return Image::withPixels(upright.width, upright.height, std::move(upright.rgba), image->scale());
}

ImagePtr resampledImage(const Image& image, int pixelWidth, int pixelHeight) {
    const RGBABitmap picture = uprightBitmap(image);
    if (picture.empty()) return nullptr;
    // Each axis is scaled on its own, so the picture fills the target exactly and may change
    // proportions.
    const auto toTarget = AffineTransform::scale(static_cast<double>(pixelWidth) / picture.width,
                                                 static_cast<double>(pixelHeight) / picture.height);
    // Clamping to the edge stops the border pixels from fading into transparency. drawnImage
    // passes false so uncovered areas stay clear.
    return draw(picture, pixelWidth, pixelHeight, toTarget, true);
}

ImagePtr drawnImage(const Image& image, int pixelWidth, int pixelHeight, const AffineTransform& pictureToTarget) {
    return draw(uprightBitmap(image), pixelWidth, pixelHeight, pictureToTarget, false);
}

Size sizeWithLongestSide(Size size, double longestSide) {
    if (!(size.width > 0) || !(size.height > 0)) return {};
    // A taller size gets the height: 300×600 with 640 becomes 320×640. A square falls to the width
    // branch.
    if (size.width < size.height) return {size.width * longestSide / size.height, longestSide};
    return {longestSide, size.height * longestSide / size.width};
}

ImagePtr imageWithLongestSide(const Image& image, double longestSide) {
    const Size target = sizeWithLongestSide(image.size(), longestSide);
    const int width = static_cast<int>(std::lround(target.width));
    const int height = static_cast<int>(std::lround(target.height));
    // Each side is kept at least one pixel: 3000×1 scaled to 640 gives a height of 0.21, which
    // rounds to 0 and is raised to 1.
    return resampledImage(image, std::max(width, 1), std::max(height, 1));
}

}  // namespace ui
