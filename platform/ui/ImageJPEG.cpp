/*
 * Turns an Image into JPEG bytes with libjpeg-turbo. Upright stored pixels are compressed where
 * they are; any other image is first redrawn by uprightBitmap. Compression uses 4:2:0 chroma
 * subsampling and the accurate DCT.
 */
#include "platform/ui/ImageJPEG.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/ImageOps.h"

namespace ui {

namespace {

std::vector<unsigned char> encode(const std::uint8_t* rgba, int width, int height, double quality) {
    tjhandle compressor = tjInitCompress();
    if (!compressor) return {};
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    // Quality 0…1 becomes libjpeg's 1…100: 0.8 gives 80, 0 rounds to 0 and is raised to 1, and 1.7
    // is capped at 100.
    const int jpegQuality = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    // A pitch of 0 tells libjpeg-turbo that rows are packed, width × 4 bytes each.
    const int failed = tjCompress2(compressor, rgba, width, 0, height, TJPF_RGBA, &jpeg, &jpegSize, TJSAMP_420,
                                   jpegQuality, TJFLAG_ACCURATEDCT);
    std::vector<unsigned char> bytes;
    if (!failed) bytes.assign(jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    tjDestroy(compressor);
    return bytes;
}

}  // namespace

std::vector<unsigned char> jpegRepresentation(const Image& image, double quality) {
    // Upright pixels are encoded where they are; only a turned or pixel-less image is drawn first.
    if (!image.pixels().empty() && image.orientation() == ImageOrientation::Up) {
        return encode(image.pixels().data(), image.pixelWidth(), image.pixelHeight(), quality);
    }
    const RGBABitmap bitmap = uprightBitmap(image);
    if (bitmap.empty()) return {};
    return encode(bitmap.rgba.data(), bitmap.width, bitmap.height, quality);
}

}  // namespace ui
