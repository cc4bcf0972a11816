/*
 * Builds test pictures and encoded image bytes. blockPicture fills an RGBA buffer in which each
 * block's red and green bytes encode its column and row through level(). blockAt inverts that
 * encoding to read a pixel back as a block, and describe formats the result for messages.
 * jpegWithExifOrientation inserts a hand-built EXIF segment into ui::jpegRepresentation output,
 * and pngOf writes the upright bitmap through stb_image_write.
 */
#include "tests/support/Pictures.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "platform/ui/ImageJPEG.h"
#include "platform/ui/ImageOps.h"

#include <stb_image_write.h>

namespace testsupport {

namespace {

// Index 0 gives 10, and 3 gives 70. Only indices 0 to 12 fit a byte; index 13 would be 270 and
// wrap.
std::uint8_t level(int index) { return static_cast<std::uint8_t>(20 * index + 10); }

}  // namespace

ui::ImagePtr blockPicture(int width, int height, int blockSide, bool turnedRight) {
    // Maps an upright pixel to the channel levels of its block column and row. With blockSide 8,
    // pixel (17, 3) gives (level 2, level 0) = (50, 10).
    const auto upright = [&](int x, int y) { return std::pair{level(x / blockSide), level(y / blockSide)}; };
    const int storedWidth = turnedRight ? height : width;
    const int storedHeight = turnedRight ? width : height;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int sy = 0; sy < storedHeight; ++sy) {
        for (int sx = 0; sx < storedWidth; ++sx) {
            // Turned counter-clockwise: the stored top row is the upright picture's right column.
            const auto [red, green] = turnedRight ? upright(width - 1 - sy, sx) : upright(sx, sy);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(sy) * storedWidth + sx) * 4];
            p[0] = red;
            p[1] = green;
            // Blue stays 0 from the zero-filled vector; only alpha is set to opaque.
            p[3] = 255;
        }
    }
    return ui::Image::withPixels(storedWidth, storedHeight, std::move(rgba), 1,
                                 turnedRight ? ui::ImageOrientation::Right : ui::ImageOrientation::Up);
}

std::optional<Block> blockAt(const ui::Image& image, int x, int y) {
    const std::uint8_t* p = &image.pixels()[(static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4];
    if (p[3] < 128) return std::nullopt;
    // Rounds the inverse of level(), so a red of 70 reads as column (70 − 10) / 20 = 3. Values off
    // by a few from resampling still round to the same block. x and y must lie inside the image,
    // since nothing is bounds-checked here.
    return Block{static_cast<int>(std::lround((p[0] - 10) / 20.0)), static_cast<int>(std::lround((p[1] - 10) / 20.0))};
}

std::string describe(const std::optional<Block>& block) {
    return block ? fmt::format("block ({}, {})", block->column, block->row) : "transparent";
}

std::string jpegWithExifOrientation(const ui::Image& image, int orientationTag, bool bigEndian) {
    // The code below assumes the JPEG data starts with the 2-byte start-of-image marker.
    const auto jpeg = ui::jpegRepresentation(image, 0.95);
    const auto u16 = [&](std::string& out, unsigned value) {
        const char hi = static_cast<char>(value >> 8), lo = static_cast<char>(value & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    const auto u32 = [&](std::string& out, unsigned value) {
        if (bigEndian) { u16(out, value >> 16); u16(out, value & 0xFFFF); }
        else { u16(out, value & 0xFFFF); u16(out, value >> 16); }
    };
    // TIFF header, then IFD0 with two entries: a width tag first, so the orientation is not the
    // first entry, then the orientation (SHORT).
    std::string tiff = bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    // Offset 8 puts IFD0 right after the 8-byte header.
    u32(tiff, 8);
    u16(tiff, 2);
    // Each entry is tag, type 3, count 1, then the 2-byte value padded with 0 to fill the 4-byte
    // value field: 12 bytes.
    u16(tiff, 0x0100); u16(tiff, 3); u32(tiff, 1); u16(tiff, 1); u16(tiff, 0);
    u16(tiff, 0x0112); u16(tiff, 3); u32(tiff, 1); u16(tiff, static_cast<unsigned>(orientationTag)); u16(tiff, 0);
    // A next-IFD offset of 0 ends the chain. The TIFF part is 8 + 2 + 2·12 + 4 = 38 bytes.
    u32(tiff, 0);
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // The segment length counts the payload plus its own two bytes, not the marker: 6 + 38 + 2 =
    // 46. It is written high byte first whatever the TIFF byte order.
    const std::size_t length = payload.size() + 2;
    std::string segment = {static_cast<char>(0xFF), static_cast<char>(0xE1), static_cast<char>(length >> 8),
                           static_cast<char>(length & 0xFF)};
    segment += payload;
    // After the start-of-image marker.
    return std::string(jpeg.begin(), jpeg.begin() + 2) + segment + std::string(jpeg.begin() + 2, jpeg.end());
}

std::string pngOf(const ui::Image& image) {
    const ui::RGBABitmap bitmap = ui::uprightBitmap(image);
    std::string bytes;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &bytes, bitmap.width, bitmap.height, 4, bitmap.rgba.data(), bitmap.width * 4);
    return bytes;
}

}  // namespace testsupport
