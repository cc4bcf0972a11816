#pragma once

#include <vector>

#include "platform/ui/Image.h"

namespace ui {

// The image as JPEG bytes at a quality from 0 (smallest) to 1 (best), upright as it is
// shown. An image without pixels (a named resource) is encoded as a blank bitmap of its
// pixel size, a one-colour image as that colour. Empty when there is nothing to encode.
std::vector<unsigned char> jpegRepresentation(const Image& image, double quality);

}  // namespace ui
