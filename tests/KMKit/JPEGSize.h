#pragma once

#include <optional>
#include <string_view>
#include <turbojpeg.h>
#include <utility>

namespace testjpeg {

// The width and height in a JPEG's header; nullopt when the bytes are no JPEG.
inline std::optional<std::pair<int, int>> jpegSize(std::string_view bytes)
{
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    tjhandle decoder = tjInitDecompress();
    const int status = tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(bytes.data()),
                                           bytes.size(), &width, &height, &subsampling, &colorspace);
    tjDestroy(decoder);
    if (status != 0)
        return std::nullopt;
    return std::pair{width, height};
}

}  // namespace testjpeg
