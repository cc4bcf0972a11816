#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace ui {

// Operations on RGBA bitmaps shared by everything that decodes, redraws or crops a picture.
// Pixels are 8 bits a channel, straight (not premultiplied) alpha, row by row.

// Upright pixels of an image as it is shown: a bitmap turned by its orientation, a one-colour
// image filled with its colour, a named resource as a blank (transparent) bitmap of its size.
struct RGBABitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};
RGBABitmap uprightBitmap(const Image& image);

// The largest picture decodeImage accepts, in pixels, so that a hostile file cannot ask for a
// huge bitmap.
inline constexpr long long kMaximumDecodedPixels = 64LL * 1024 * 1024;

// Decodes JPEG (through libjpeg-turbo, taking the orientation its EXIF data names) or PNG, GIF,
// BMP and the other formats stb_image reads, at scale 1. nullptr when the bytes are no picture
// or a larger one than kMaximumDecodedPixels.
ImagePtr decodeImage(std::string_view bytes);

// The image redrawn upright with orientation Up and the same scale; an image already up (or
// without pixels) is handed back as it is.
ImagePtr normalizedImage(const ImagePtr& image);

// The upright picture drawn at another pixel size (scale 1). nullptr for a size below one pixel.
ImagePtr resampledImage(const Image& image, int pixelWidth, int pixelHeight);

// A transparent bitmap of the given pixel size with the upright picture drawn on it: the
// transform takes a position in the picture's upright pixels to one in the target's. Areas the
// picture does not cover stay transparent. nullptr for a size below one pixel.
ImagePtr drawnImage(const Image& image, int pixelWidth, int pixelHeight, const AffineTransform& pictureToTarget);

// A size scaled so that its longer side is `longestSide`, keeping its proportions: a taller
// size gets the height, any other (a square too) the width. Zero for an empty size.
Size sizeWithLongestSide(Size size, double longestSide);

// The picture redrawn at scale 1 with its longer side `longestSide` pixels (smaller pictures are
// enlarged): the rule the photo screens use for camera and album pictures. nullptr for an
// empty picture.
inline constexpr double kPhotoLongestSide = 640;
ImagePtr imageWithLongestSide(const Image& image, double longestSide = kPhotoLongestSide);

}  // namespace ui
