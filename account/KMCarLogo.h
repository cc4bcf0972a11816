#pragma once

#include <string>

#include "platform/ui/ImageView.h"

// The logo of a brand in the pickers: "AddCarDefault" at once, then the picture at the URL
// through the image loader's caches; a brand without a logo keeps the placeholder.
namespace KMCarLogo {

void show(ui::ImageView& view, const std::string& url);

}  // namespace KMCarLogo
