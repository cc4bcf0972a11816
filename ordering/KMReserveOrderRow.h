#pragma once

#include <memory>

#include "KMUIKit/KMActionView.h"

// The rows of the reservation page's sections: a fixed picture centred in the row's icon
// place, the value label at the right, and either the arrow "IconArrow" (which takes no taps
// of its own) or no accessory at all.
namespace KMReserveOrderRow {

enum class Accessory { None, Arrow };

std::shared_ptr<KMActionView> make(const ui::Rect& frame, const char* imageName, Accessory accessory);

}  // namespace KMReserveOrderRow
