/*
 * Draws the built-in look of stock views into a cairo context. paintStockView tests the view's
 * type against a fixed list by dynamic_cast, and the first match picks the painter: image views go
 * through ImagePainter, the rest draw with cairo directly. A view of none of these types draws
 * nothing. Each helper sets line width, caps, joins and source freely; the save/restore around the
 * dispatch keeps those settings from reaching later drawing. Shapes are placed from the view's
 * bounds and, for switches and spinners, from the size the control reports as fitting.
 */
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
#include "platform/ui/TableViewCell.h"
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
constexpr double kAccessoryMargin = 15;   // the standard accessory's distance from the cell's right edge
const Color kChevronColor = Color::white(0.78);
const Color kCheckmarkColor = Color::rgba(0, 0.48, 1);

// The part of the bounds of this size, centred in them.
Rect centred(const Rect& bounds, Size size) {
    // A size larger than the bounds overhangs them equally on both sides.
    return {bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height};
}

void fill(cairo_t* cr, const Color& color) {
    setColor(cr, color);
    cairo_fill(cr);
}

// A rounded track with a white knob, at the right and tinted when on.
void paintSwitch(cairo_t* cr, const Switch& control) {
    // The track keeps the control's fitting size whatever the bounds; a radius of half its height
    // makes the ends semicircles.
    const Rect track = centred(control.bounds(), control.sizeThatFits({}));
    roundedRectPath(cr, track, track.height() / 2);
    fill(cr, control.isOn() ? control.onTintColor : kSwitchOffTrack);
    // The knob sits 2 points inside the track on every side: a track 31 high gives a knob 27
    // across, at the right end when on.
    const double knob = track.height() - 4;
    const double x = control.isOn() ? track.maxX() - 2 - knob : track.minX() + 2;
    ellipsePath(cr, {x, track.minY() + 2, knob, knob});
    fill(cr, Color::whiteColor());
    // The ring is inset by 0.25 so its 0.5-wide stroke stays inside the knob.
    ellipsePath(cr, {x + 0.25, track.minY() + 2.25, knob - 0.5, knob - 0.5});
    setColor(cr, kHairlineColor);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

// A row of dots in the middle, the current page's dot in its own colour.
void paintPageControl(cairo_t* cr, const PageControl& control) {
    if (!control.showsDots()) return;
    // Each page gets a 16-point slot with its 7-point dot centred in it, offset (16 - 7) / 2 =
    // 4.5; three pages make a row 48 wide.
    const Rect row = centred(control.bounds(), {kDotPitch * control.numberOfPages(), kDotDiameter});
    for (int page = 0; page < control.numberOfPages(); ++page) {
        ellipsePath(cr, {row.minX() + kDotPitch * page + (kDotPitch - kDotDiameter) / 2, row.minY(), kDotDiameter,
                         kDotDiameter});
        // A current page outside 0 to numberOfPages - 1 leaves every dot in the ordinary colour.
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
        // Twelve spokes make steps of 30 degrees; each runs from half to nine tenths of the
        // radius.
        const double angle = 2 * std::numbers::pi * spoke / kSpokes;
        const double dx = std::cos(angle);
        const double dy = std::sin(angle);
        cairo_new_path(cr);
        cairo_move_to(cr, c.x + dx * outer * 0.5, c.y + dy * outer * 0.5);
        cairo_line_to(cr, c.x + dx * outer * 0.9, c.y + dy * outer * 0.9);
        // Alpha rises from 0.25 of the colour's alpha at spoke 0 to all of it at spoke 11; spoke 5
        // gets about 0.59.
        setColor(cr, spinner.color.withAlpha(spinner.color.alpha * (0.25 + 0.75 * spoke / (kSpokes - 1))));
        cairo_stroke(cr);
    }
}

// A bar's colour (or background image) and the hairline on the edge facing the content.
void paintBar(cairo_t* cr, const View& bar, const std::optional<Color>& barTint, const ImagePtr& image, bool lineAtBottom,
              ImagePainter& images) {
    const Rect b = bar.bounds();
    // A background image takes the place of the tint fill; the hairline is drawn either way.
    if (image) {
        images.drawInRect(*image, b);
    } else {
        rectPath(cr, b);
        fill(cr, barTint.value_or(kBarColor));
    }
    // A 0.5-high strip on the bottom edge for the navigation bar and on the top edge for the tab
    // bar.
    rectPath(cr, {b.minX(), lineAtBottom ? b.maxY() - 0.5 : b.minY(), b.width(), 0.5});
    fill(cr, kHairlineColor);
}

// A standard accessory drawn at the right of a cell that has no accessory view: a chevron,
// a check mark, or a ringed "i" before a chevron.
void paintAccessory(cairo_t* cr, const TableViewCell& cell) {
    // A cell with its own accessory view gets no standard accessory.
    if (cell.accessoryView()) return;
    const Rect b = cell.bounds();
    // Every accessory shape is placed from this point 15 in from the right edge and from the
    // vertical middle.
    const double right = b.maxX() - kAccessoryMargin;
    const double middle = b.midY();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2);
    const auto chevron = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, right - 6, middle - 6);
        cairo_line_to(cr, right, middle);
        // The chevron is 6 wide and 12 tall, with its point at the right edge.
        cairo_line_to(cr, right - 6, middle + 6);
        setColor(cr, kChevronColor);
        cairo_stroke(cr);
    };
    switch (cell.accessoryType()) {
    case TableViewCellAccessoryType::None: break;
    case TableViewCellAccessoryType::DisclosureIndicator: chevron(); break;
    case TableViewCellAccessoryType::Checkmark:
        cairo_new_path(cr);
        cairo_move_to(cr, right - 13, middle);
        cairo_line_to(cr, right - 8, middle + 5);
        cairo_line_to(cr, right, middle - 6);
        setColor(cr, kCheckmarkColor);
        cairo_stroke(cr);
        break;
    case TableViewCellAccessoryType::DetailDisclosureButton:
        // The ring spans right - 33 to right - 11, to the left of the chevron; the stem and the
        // dot above it share the ring's centre at right - 22.
        chevron();
        ellipsePath(cr, {right - 33, middle - 11, 22, 22});
        setColor(cr, kCheckmarkColor);
        // The width drops from the chevron's 2 to 1 for the ring; the stem and dot are filled, so
        // width no longer matters for them.
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        rectPath(cr, {right - 23, middle - 2, 2, 8});
        ellipsePath(cr, {right - 23.25, middle - 6.5, 2.5, 2.5});
        fill(cr, kCheckmarkColor);
        break;
    }
}

}  // namespace

void paintStockView(cairo_t* cr, View& view, ImagePainter& images) {
    // Everything the helpers set on the context is undone by the restore at the end.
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
    } else if (const auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
        paintAccessory(cr, *cell);
    }
    cairo_restore(cr);
}

}  // namespace ui::render
