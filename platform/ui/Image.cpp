/*
 * Resolves image names to point sizes and builds bitmap, one-colour and derived images. lookUp
 * checks registered names first, then a manifest cache that is read lazily and reread whenever the
 * bundle's resource directory changes. named() uses it, trying the name without ".png" when the
 * full name is unknown. stretchable and withOrientation copy the Image, so they share its pixel
 * buffer through the shared pointer. size() derives bitmap sizes from pixels, scale and
 * orientation; other images keep a stored point size.
 */
#include "platform/ui/Image.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <filesystem>
#include <map>
#include <string_view>

#include "platform/base/AtomicFile.h"
#include "platform/base/Bundle.h"
#include "platform/base/SharedValue.h"

namespace ui {
namespace {

// The names known from the manifest of the current resource directory, plus registered ones.
struct ImageRegistry {
    // The directory the manifest was read from, checked on every lookup.
    std::string loadedFrom;
    // Kept apart from loadedFrom, so an empty directory still counts as loaded.
    bool loaded = false;
    std::map<std::string, Size> manifest;
    std::map<std::string, Size> registered;
};

ImageRegistry& imageRegistry() {
    static base::SharedValue<ImageRegistry> instance;
    return *instance;
}

// Reads {"name": [width, height]}; entries of any other shape are skipped.
std::map<std::string, Size> readManifest(const std::filesystem::path& path) {
    std::map<std::string, Size> out;
    const auto contents = base::atomicfile::read(path);
    // A missing or unreadable file gives an empty manifest.
    if (!contents) return out;
    boost::system::error_code error;
    const boost::json::value root = boost::json::parse(*contents, error);
    // A parse error or a root that is not an object also gives an empty manifest.
    const boost::json::object* entries = error ? nullptr : root.if_object();
    if (!entries) return out;
    for (const auto& entry : *entries) {
        const boost::json::array* pair = entry.value().if_array();
        if (!pair || pair->size() != 2) continue;
        boost::system::error_code widthError;
        boost::system::error_code heightError;
        const double width = (*pair)[0].to_number<double>(widthError);
        const double height = (*pair)[1].to_number<double>(heightError);
        // Non-numeric or negative sides are skipped, as is an array of the wrong length: "a": [10,
        // -1] and "b": [10] both leave no entry.
        if (!widthError && !heightError && width >= 0 && height >= 0) out[std::string(entry.key())] = {width, height};
    }
    return out;
}

std::optional<Size> lookUp(const std::string& name) {
    ImageRegistry& r = imageRegistry();
    // A registered name wins over the manifest and needs no manifest read.
    if (auto it = r.registered.find(name); it != r.registered.end()) return it->second;
    const std::string& directory = base::Bundle::main().resourceDirectory;
    // An empty directory yields an empty manifest without touching the file system.
    if (!r.loaded || r.loadedFrom != directory) {
        r.manifest = directory.empty() ? std::map<std::string, Size>{}
                                       : readManifest(std::filesystem::path(directory) / "images.json");
        r.loadedFrom = directory;
        r.loaded = true;
    }
    if (auto it = r.manifest.find(name); it != r.manifest.end()) return it->second;
    return std::nullopt;
}

}  // namespace

bool swapsSides(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right || o == ImageOrientation::LeftMirrored ||
           o == ImageOrientation::RightMirrored;
}

std::shared_ptr<Image> Image::named(const std::string& name) {
    if (name.empty()) return nullptr;
    // "name.png" names the resource "name", as the platform's resource lookup allows.
    constexpr std::string_view kPngSuffix = ".png";
    // ".png" is stripped only when the full name is unknown and something precedes it: "icon.png"
    // becomes "icon", while ".png" itself stays.
    const std::string resource = !lookUp(name) && name.size() > kPngSuffix.size() && name.ends_with(kPngSuffix)
                                     ? name.substr(0, name.size() - kPngSuffix.size())
                                     : name;
    const auto size = lookUp(resource);
    if (!size) return nullptr;
    std::shared_ptr<Image> image(new Image);
    image->name_ = resource;
    image->pointSize_ = *size;
    // Pixel sides are the point size truncated: 20.5 gives 20.
    image->pixelWidth_ = static_cast<int>(size->width);
    image->pixelHeight_ = static_cast<int>(size->height);
    return image;
}

std::shared_ptr<Image> Image::withPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
                                         double scale, ImageOrientation orientation) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || scale <= 0) return nullptr;
    // Multiplied in size_t to avoid int overflow; 2×3 pixels need exactly 24 bytes.
    if (rgba.size() != static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) * 4) return nullptr;
    std::shared_ptr<Image> image(new Image);
    image->pixelWidth_ = pixelWidth;
    image->pixelHeight_ = pixelHeight;
    // Held as a shared const buffer, so copies of this Image share it.
    image->pixels_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba));
    image->scale_ = scale;
    image->orientation_ = orientation;
    return image;
}

std::shared_ptr<Image> Image::withColor(const Color& color, Size size) {
    std::shared_ptr<Image> image(new Image);
    image->pointSize_ = size;
    image->pixelWidth_ = static_cast<int>(size.width);
    image->pixelHeight_ = static_cast<int>(size.height);
    image->color_ = color;
    return image;
}

void Image::registerNamed(const std::string& name, Size size) { imageRegistry().registered[name] = size; }

std::shared_ptr<Image> Image::stretchable(const EdgeInsets& capInsets) const {
    // Copying the Image copies the pixel pointer, not the pixels.
    std::shared_ptr<Image> image(new Image(*this));
    image->capInsets_ = capInsets;
    return image;
}

std::shared_ptr<Image> Image::withOrientation(double scale, ImageOrientation orientation) const {
    std::shared_ptr<Image> image(new Image(*this));
    // A non-positive scale keeps the current one.
    if (scale > 0) image->scale_ = scale;
    image->orientation_ = orientation;
    return image;
}

const std::vector<std::uint8_t>& Image::pixels() const {
    // A static empty vector gives images without pixels a reference that outlives the call.
    static const std::vector<std::uint8_t> none;
    return pixels_ ? *pixels_ : none;
}

Size Image::size() const {
    if (!pixels_) return pointSize_;
    // Example: 200×100 pixels at scale 2 give 100×50, and Left makes it 50×100.
    const Size size{pixelWidth_ / scale_, pixelHeight_ / scale_};
    return swapsSides(orientation_) ? Size{size.height, size.width} : size;
}

}  // namespace ui
