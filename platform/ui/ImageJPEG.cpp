#include "platform/ui/ImageJPEG.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/ImageOps.h"

namespace ui {

std::vector<unsigned char> jpegRepresentation(const Image& image, double quality) {
    const RGBABitmap bitmap = uprightBitmap(image);
    if (bitmap.empty()) return {};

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
