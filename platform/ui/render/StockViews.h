#pragma once

typedef struct _cairo cairo_t;

namespace ui {
class View;
}

namespace ui::render {

class ImagePainter;

// Draws what the toolkit's own views show besides their background, their canvas drawing and
// their subviews: an image view's image, a switch, page dots, a spinning wheel, the
// backgrounds of navigation and tab bars, and a table cell's standard accessory. Other views
// draw nothing here. In the view's bounds coordinates.
void paintStockView(cairo_t* cr, View& view, ImagePainter& images);

}  // namespace ui::render
