#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

// True for the left/right orientations, which show the stored pixels turned a quarter, so that
// width and height trade places.
bool swapsSides(ImageOrientation orientation);

// An immutable image: either a named resource whose point size comes from the manifest
// `images.json` in the bundle's resource directory ({"name": [width, height], ...}), or a
// bitmap of RGBA pixels (8 bits a channel, row by row) with a scale and an orientation,
// or a one-colour image. Stretchable variants carry cap insets.
class Image {
public:
    // nullptr when the manifest has no image of that name; "name.png" finds "name".
    static std::shared_ptr<Image> named(const std::string& name);
    // nullptr when the pixel count does not match width × height × 4 or a side is not positive.
    static std::shared_ptr<Image> withPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
                                             double scale = 1, ImageOrientation orientation = ImageOrientation::Up);
    // A one-colour image of the given point size (scale 1).
    static std::shared_ptr<Image> withColor(const Color& color, Size size = {1, 1});

    // Adds a named image to the registry, as the manifest would (tests, generated images).
    static void registerNamed(const std::string& name, Size size);

    // The same picture, stretched between the caps when drawn larger than its size.
    std::shared_ptr<Image> stretchable(const EdgeInsets& capInsets) const;
    // The same pixels with another scale and orientation.
    std::shared_ptr<Image> withOrientation(double scale, ImageOrientation orientation) const;

    // Point size: pixels ÷ scale, with width and height swapped for left/right orientations.
    Size size() const;
    const std::string& name() const { return name_; }   // empty for bitmaps and colour images
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Empty for named and colour images. Images made from one another with another scale,
    // orientation or cap insets share these pixels: they are never copied, as they never change.
    const std::vector<std::uint8_t>& pixels() const;
    double scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }
    const EdgeInsets& capInsets() const { return capInsets_; }
    bool isStretchable() const { return capInsets_ != EdgeInsets{}; }
    const std::optional<Color>& color() const { return color_; }   // set for one-colour images

private:
    Image() = default;

    std::string name_;
    Size pointSize_;   // named and colour images
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels_;
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    EdgeInsets capInsets_;
    std::optional<Color> color_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace ui
