#include "platform/ui/render/StockViews.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <numbers>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/render/ImagePainter.h"
#include "platform/ui/render/Shapes.h"

namespace ui::render {
namespace {

const Color kBarColor = Color::white(0.97);
const Color kHairlineColor = Color::white(0, 0.3);
const Color kSwitchOffTrack = Color::white(0.9);
constexpr double kDotDiameter = 7;
constexpr double kDotPitch = 16;
constexpr int kSpokes = 12;

// The part of the bounds of this size, centred in them.
Rect centred(const Rect& bounds, Size size) {
    return {bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height};
}

void fill(cairo_t* cr, const Color& color) {
    setColor(cr, color);
    cairo_fill(cr);
}

// A rounded track with a white knob, at the right and tinted when on.
void paintSwitch(cairo_t* cr, const Switch& control) {
    const Rect track = centred(control.bounds(), control.sizeThatFits({}));
    roundedRectPath(cr, track, track.height() / 2);
    fill(cr, control.isOn() ? control.onTintColor : kSwitchOffTrack);
    const double knob = track.height() - 4;
    const double x = control.isOn() ? track.maxX() - 2 - knob : track.minX() + 2;
    ellipsePath(cr, {x, track.minY() + 2, knob, knob});
    fill(cr, Color::whiteColor());
    ellipsePath(cr, {x + 0.25, track.minY() + 2.25, knob - 0.5, knob - 0.5});
    setColor(cr, kHairlineColor);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

// A row of dots in the middle, the current page's dot in its own colour.
void paintPageControl(cairo_t* cr, const PageControl& control) {
    if (!control.showsDots()) return;
    const Rect row = centred(control.bounds(), {kDotPitch * control.numberOfPages(), kDotDiameter});
    for (int page = 0; page < control.numberOfPages(); ++page) {
        ellipsePath(cr, {row.minX() + kDotPitch * page + (kDotPitch - kDotDiameter) / 2, row.minY(), kDotDiameter,
                         kDotDiameter});
        fill(cr, page == control.currentPage() ? control.currentPageIndicatorTintColor : control.pageIndicatorTintColor);
    }
}

// Twelve spokes fading round the circle; a still picture of the spinning wheel.
void paintActivityIndicator(cairo_t* cr, const ActivityIndicator& spinner) {
    const Size size = spinner.sizeThatFits({});
    const Point c = spinner.bounds().center();
    const double outer = size.width / 2;
    cairo_set_line_width(cr, size.width / 10);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        const double angle = 2 * std::numbers::pi * spoke / kSpokes;
        const double dx = std::cos(angle);
        const double dy = std::sin(angle);
        cairo_new_path(cr);
        cairo_move_to(cr, c.x + dx * outer * 0.5, c.y + dy * outer * 0.5);
        cairo_line_to(cr, c.x + dx * outer * 0.9, c.y + dy * outer * 0.9);
        setColor(cr, spinner.color.withAlpha(spinner.color.alpha * (0.25 + 0.75 * spoke / (kSpokes - 1))));
        cairo_stroke(cr);
    }
}

// A bar's colour (or background image) and the hairline on the edge facing the content.
void paintBar(cairo_t* cr, const View& bar, const std::optional<Color>& barTint, const ImagePtr& image, bool lineAtBottom,
              ImagePainter& images) {
    const Rect b = bar.bounds();
    if (image) {
        images.drawInRect(*image, b);
    } else {
        rectPath(cr, b);
        fill(cr, barTint.value_or(kBarColor));
    }
    rectPath(cr, {b.minX(), lineAtBottom ? b.maxY() - 0.5 : b.minY(), b.width(), 0.5});
    fill(cr, kHairlineColor);
}

}  // namespace

void paintStockView(cairo_t* cr, View& view, ImagePainter& images) {
    cairo_save(cr);
    if (const auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        if (const ImagePtr image = imageView->displayedImage()) images.draw(*image, view.bounds(), view.contentMode);
    } else if (const auto* control = dynamic_cast<const Switch*>(&view)) {
        paintSwitch(cr, *control);
    } else if (const auto* dots = dynamic_cast<const PageControl*>(&view)) {
        paintPageControl(cr, *dots);
    } else if (const auto* spinner = dynamic_cast<const ActivityIndicator*>(&view)) {
        paintActivityIndicator(cr, *spinner);
    } else if (const auto* navigationBar = dynamic_cast<const NavigationBar*>(&view)) {
        paintBar(cr, view, navigationBar->barTintColor, navigationBar->backgroundImage, true, images);
    } else if (const auto* tabBar = dynamic_cast<const TabBar*>(&view)) {
        paintBar(cr, view, tabBar->barTintColor, nullptr, false, images);
    }
    cairo_restore(cr);
}

}  // namespace ui::render
