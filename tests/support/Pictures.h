#pragma once

#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace testsupport {

// A test picture of square blocks, each of its own colour: the block in column bx and row by is
// (20·bx + 10, 20·by + 10, 0), opaque. Pixel tests read back which block a pixel shows.
// `turnedRight` stores the pixels a quarter turn counter-clockwise with orientation Right, as a
// camera held upright does, so that the picture shows the same blocks.
ui::ImagePtr blockPicture(int width, int height, int blockSide, bool turnedRight = false);

struct Block {
    int column = 0;
    int row = 0;
    bool operator==(const Block&) const = default;
};
// The block an opaque pixel of an upright bitmap shows; nullopt when it is transparent.
std::optional<Block> blockAt(const ui::Image& image, int x, int y);
std::string describe(const std::optional<Block>& block);

// JPEG bytes of the picture (upright) with an EXIF block that names the orientation tag value
// (1 to 8), in little- or big-endian TIFF byte order.
std::string jpegWithExifOrientation(const ui::Image& image, int orientationTag, bool bigEndian);
// PNG bytes of the picture (upright).
std::string pngOf(const ui::Image& image);

}  // namespace testsupport
