/*
 * Gives the named font, or the system font of the same size when the lookup finds none.
 */
#include "KMUIKit/UIFontKMKit.h"

namespace KMKit {

ui::Font normalFontWithSize(unsigned size) {
    const double points = static_cast<double>(size);
    return ui::Font::named("STHeitiSC-Light", points).value_or(ui::Font::system(points));
}

}  // namespace KMKit
