/*
 * Each look runs one shared styling step that sets both background faces from stretchable images,
 * the normal title colour and 4-point rounded, clipped corners; the white look then adds its
 * border.
 */
#include "KMUIKit/UIButtonKMUIIKit.h"

#include <cmath>
#include <string>

namespace KMUIIKit {
namespace {

// The named face made stretchable about its middle pixel: caps of half its width and height,
// rounded down. nullptr when the face is missing.
ui::ImagePtr stretchableFace(const std::string& name) {
    const auto image = ui::Image::named(name);
    if (!image) return nullptr;
    // For a 9×7 face: left 4, top 3, bottom 7−3−1 = 3, right 9−4−1 = 4, leaving one stretchable
    // middle pixel. The max keeps a cap at 0 for faces less than one pixel across.
    const double left = std::floor(image->size().width / 2);
    const double top = std::floor(image->size().height / 2);
    return image->stretchable({top, left, std::max(0.0, image->size().height - top - 1),
                               std::max(0.0, image->size().width - left - 1)});
}

void applyStyle(ui::Button& button, const std::string& normalFace, const ui::Color& titleColor) {
    // All three looks share this same pressed face.
    button.setBackgroundImage(stretchableFace("CommonButtonImageOn"), ui::ControlState::Highlighted);
    button.setBackgroundImage(stretchableFace(normalFace), ui::ControlState::Normal);
    button.setTitleColor(titleColor, ui::ControlState::Normal);
    button.layer.cornerRadius = 4;
    button.layer.masksToBounds = true;
}

}  // namespace

void addGreenBgEffect(ui::Button& button) { applyStyle(button, "GreenButtonImageOff", ui::Color::whiteColor()); }

void addWhiteBgEffect(ui::Button& button) {
    applyStyle(button, "WhiteButtonImageOff", ui::Color::blackColor());
    button.layer.borderWidth = 1;
    button.layer.borderColor = ui::Color::white(238.0 / 255.0);
}

void addOrangeBgEffect(ui::Button& button) { applyStyle(button, "OrangeButtonImageOff", ui::Color::whiteColor()); }

}  // namespace KMUIIKit
