/*
 * Unpacks 0xRRGGBB into channels in [0, 1], so a byte of 0x80 becomes 128/255.
 */
#include "platform/ui/Color.h"

namespace ui {

Color Color::hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

}  // namespace ui
