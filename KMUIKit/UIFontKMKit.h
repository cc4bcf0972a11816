#pragma once

#include "platform/ui/Font.h"

// The application's one text font.
namespace KMKit {

// "STHeitiSC-Light" at the given size; the system font of that size where the device lacks it.
ui::Font normalFontWithSize(unsigned size);

}  // namespace KMKit
