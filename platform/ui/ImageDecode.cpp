/*
 * Decodes encoded image bytes into RGBA images: JPEGs through TurboJPEG, with the orientation read
 * from EXIF, and other formats through stb_image. Both paths read the header first and reject
 * empty or oversized images against kMaximumDecodedPixels before allocating. The EXIF walk goes
 * through TiffReader, whose reads check bounds. decodeImage chooses the path from the JPEG start
 * bytes.
 */
#include <turbojpeg.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/ui/ImageOps.h"

#include <stb_image.h>

namespace ui {
namespace {

// Reads big- or little-endian numbers of a TIFF block, refusing reads past its end.
class TiffReader {
public:
    TiffReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    bool readByteOrder() {
        // The 8-byte TIFF header holds the byte order and then the offset of the first IFD.
        if (size_ < 8) return false;
        if (std::memcmp(data_, "II*\0", 4) == 0) littleEndian_ = true;
        else if (std::memcmp(data_, "MM\0*", 4) == 0) littleEndian_ = false;
        else return false;
        return true;
    }
    std::optional<std::uint32_t> u16(std::size_t at) const { return number(at, 2); }
    std::optional<std::uint32_t> u32(std::size_t at) const { return number(at, 4); }

private:
    std::optional<std::uint32_t> number(std::size_t at, std::size_t bytes) const {
        // Written as bytes > size_ - at, so at + bytes cannot overflow.
        if (at > size_ || bytes > size_ - at) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            // Little-endian takes the bytes last to first: 12 01 reads as 0x0112.
            const std::uint32_t byte = data_[at + (littleEndian_ ? bytes - 1 - i : i)];
            value = (value << 8) | byte;
        }
        return value;
    }

    const unsigned char* data_;
    std::size_t size_;
    bool littleEndian_ = false;
};

// The orientation tag of an EXIF block ("Exif\0\0" and a TIFF header), if it has one.
std::optional<std::uint32_t> exifOrientationTag(const unsigned char* data, std::size_t size) {
    constexpr std::uint32_t kOrientationTag = 0x0112;
    // TIFF offsets count from just after this 6-byte prefix.
    if (size < 6 || std::memcmp(data, "Exif\0\0", 6) != 0) return std::nullopt;
    TiffReader tiff(data + 6, size - 6);
    if (!tiff.readByteOrder()) return std::nullopt;
    // Only the first IFD, whose offset sits at byte 4, is searched.
    const auto ifd = tiff.u32(4);
    const auto count = ifd ? tiff.u16(*ifd) : std::nullopt;
    if (!count) return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // Entries are 12 bytes each after a 2-byte count; entry 1 starts at ifd + 14.
        const std::size_t entry = std::size_t{*ifd} + 2 + std::size_t{i} * 12;
        const auto tag = tiff.u16(entry);
        if (!tag) return std::nullopt;
        // The value field starts 8 bytes into the entry; a SHORT value fills its first two bytes.
        if (*tag == kOrientationTag) return tiff.u16(entry + 8);
    }
    return std::nullopt;
}

// The orientation a JPEG's EXIF data gives, Up when it gives none. Walks the marker segments
// before the image data.
ImageOrientation jpegOrientation(const unsigned char* data, std::size_t size) {
    std::size_t at = 2;   // after the start-of-image marker
    // The walk stops as soon as the next byte is not a marker start.
    while (at + 4 <= size && data[at] == 0xFF) {
        const unsigned char marker = data[at + 1];
        if (marker == 0xDA || marker == 0xD9) break;   // image data or end: no more headers
        // Big-endian, counting its own two bytes but not the marker.
        const std::size_t length = (std::size_t{data[at + 2]} << 8) | data[at + 3];
        // A length under 2 or one running past the data ends the walk, giving Up.
        if (length < 2 || at + 2 + length > size) break;
        if (marker == 0xE1) {
            // The APP1 payload starts after the marker and length bytes; an APP1 without an
            // orientation tag lets the walk go on.
            if (auto tag = exifOrientationTag(data + at + 4, length - 2)) {
                switch (*tag) {
                case 2: return ImageOrientation::UpMirrored;
                case 3: return ImageOrientation::Down;
                case 4: return ImageOrientation::DownMirrored;
                case 5: return ImageOrientation::LeftMirrored;
                case 6: return ImageOrientation::Right;
                case 7: return ImageOrientation::RightMirrored;
                case 8: return ImageOrientation::Left;
                // 1 and unknown values map to Up.
                default: return ImageOrientation::Up;
                }
            }
        }
        at += 2 + length;
    }
    return ImageOrientation::Up;
}

bool acceptableSize(long long width, long long height) {
    // Computed in long long, so two int sides cannot overflow the product.
    return width > 0 && height > 0 && width * height <= kMaximumDecodedPixels;
}

ImagePtr decodeJpeg(const unsigned char* data, std::size_t size) {
    tjhandle decoder = tjInitDecompress();
    if (!decoder) return nullptr;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    ImagePtr image;
    // The header comes first, so the size is checked before the buffer is allocated.
    if (tjDecompressHeader3(decoder, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                            &colorspace) == 0 &&
        acceptableSize(width, height)) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        // A pitch of 0 means packed rows of width × 4 bytes.
        if (tjDecompress2(decoder, data, static_cast<unsigned long>(size), rgba.data(), width, 0, height, TJPF_RGBA,
                          TJFLAG_ACCURATEDCT) == 0) {
            // Left null when decoding fails; scale is 1.
            image = Image::withPixels(width, height, std::move(rgba), 1, jpegOrientation(data, size));
        }
    }
    // Released on every path once the decoder was created.
    tjDestroy(decoder);
    return image;
}

ImagePtr decodeOther(const unsigned char* data, std::size_t size) {
    // stb_image takes an int length, so larger inputs are refused.
    if (size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) || !acceptableSize(width, height)) {
        return nullptr;
    }
    // Asking for 4 channels gives RGBA whatever the source holds.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels) return nullptr;
    // Copied into the vector so the stb buffer can be freed right away.
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return Image::withPixels(width, height, std::move(rgba));
}

}  // namespace

ImagePtr decodeImage(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Anything not starting FF D8 FF, empty input included, goes to stb_image.
    if (bytes.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return decodeJpeg(data, bytes.size());
    return decodeOther(data, bytes.size());
}

}  // namespace ui
