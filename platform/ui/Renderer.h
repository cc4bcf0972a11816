#pragma once

#include <string>

#include "platform/ui/Image.h"

namespace ui {

class View;

// Draws views as the phone's screen shows them, into RGBA images (8 bits a channel, straight
// alpha, at the given scale), and writes images as PNG files. Layout stays the toolkit's own
// (the deterministic text measurer); text is shaped with a real font inside the frames layout
// gave. UI thread only.
class Renderer {
public:
    static constexpr double kDefaultScale = 2;

    // The view and everything inside it over its bounds, on a transparent background, drawn
    // as if shown: its own hidden flag, alpha, position and transform are left out. Lays the
    // view out first. nullptr when the view is empty or the scale is not usable.
    static ImagePtr drawView(View& view, double scale = kDefaultScale);
    // What the screen shows: the shown windows, bottom first, over black, at the main screen's
    // size. Lays the windows out first.
    static ImagePtr drawScreen(double scale = kDefaultScale);
    // Writes a bitmap image as a PNG file; false when the image has no pixels or the file
    // cannot be written.
    static bool writePNG(const Image& image, const std::string& path);
};

}  // namespace ui
