/*
 * Draws the indicator on each display pass as a ring, clipped pie or filled pie, chosen by the
 * appearance's type, with the progress part sweeping clockwise from the top. The setters only
 * store and mark the view for redrawing, so a pass uses whichever appearance is current then.
 * Changes to a shared appearance's fields show at each view's next redraw.
 */
#include "chat/LProgressView.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/ui/TextMeasurer.h"

namespace {

constexpr double kStart = -std::numbers::pi / 2;   // the top; angles grow clockwise on screen

}  // namespace

LProgressView::LProgressView(const ui::Rect& frame) : ui::View(frame)
{
    setBackgroundColor(ui::Color::clearColor());
}

void LProgressView::setProgress(float progress)
{
    // Stored as given; it sets both the sweep and the percentage text.
    progress_ = progress;
    setNeedsDisplay();
}

std::shared_ptr<LProgressAppearance> LProgressView::progressAppearance() const
{
    return appearance_ ? appearance_ : LProgressAppearance::sharedProgressAppearance();
}

void LProgressView::setProgressAppearance(std::shared_ptr<LProgressAppearance> appearance)
{
    appearance_ = std::move(appearance);
    setNeedsDisplay();
}

// A progress of 0.25 gives 2π·0.25 − π/2 = 0, which is three o'clock; a progress of 1 ends back at
// the top.
double LProgressView::endAngle() const { return 2 * std::numbers::pi * progress_ + kStart; }

void LProgressView::drawRect(ui::Canvas& canvas)
{
    const auto appearance = progressAppearance();
    switch (appearance->type) {
    case LProgressAppearance::Ring:
        drawRing(canvas, *appearance);
        break;
    case LProgressAppearance::ClippedPie:
        drawClippedPie(canvas, *appearance);
        break;
    default:
        drawFilledPie(canvas, *appearance);
        break;
    }
}

void LProgressView::drawRing(ui::Canvas& canvas, const LProgressAppearance& appearance) const
{
    const double w = bounds().width();
    const ui::Point center{w / 2, bounds().height() / 2};
    // The 5-point stroke straddles the path, so a width of 40 gives a radius of 17.5 with its
    // outer edge at 20, and the height plays no part.
    const double radius = (w - 5) / 2;
    canvas.setLineWidth(5);
    canvas.setLineCap(ui::LineCap::Round);
    canvas.setStrokeColor(appearance.backgroundTintColor);
    canvas.strokeArc(center, radius, 0, 2 * std::numbers::pi, true);
    canvas.setStrokeColor(appearance.progressTintColor);
    canvas.strokeArc(center, radius, kStart, endAngle(), true);
    if (appearance.showPercentage) drawPercentage(canvas, appearance);
}

void LProgressView::drawClippedPie(ui::Canvas& canvas, const LProgressAppearance& appearance) const
{
    const double w = bounds().width();
    const ui::Point center{w / 2, bounds().height() / 2};
    // Insetting by 2 keeps the 2-point outline inside the bounds.
    const ui::Rect circle = bounds().inset(2, 2);
    canvas.setLineWidth(2);
    canvas.setFillColor(appearance.backgroundTintColor.withAlpha(0.05));
    canvas.setStrokeColor(appearance.progressTintColor.withAlpha(0.2));
    canvas.fillEllipse(circle);
    canvas.strokeEllipse(circle);

    canvas.saveState();
    // Only the swept sector is drawn again in full colour. The clip radius, 22 for a width of 40,
    // reaches past the outline at 18. Restoring the state afterwards keeps the clip off the
    // percentage text.
    canvas.clipToSector(center, (w + 4) / 2, kStart, endAngle(), true);
    canvas.setFillColor(appearance.backgroundTintColor);
    canvas.setStrokeColor(appearance.progressTintColor);
    canvas.fillEllipse(circle);
    canvas.strokeEllipse(circle);
    canvas.restoreState();
    if (appearance.showPercentage) drawPercentage(canvas, appearance);
}

void LProgressView::drawFilledPie(ui::Canvas& canvas, const LProgressAppearance& appearance) const
{
    const double w = bounds().width();
    const ui::Point center{w / 2, bounds().height() / 2};
    const ui::Rect circle = bounds().inset(2, 2);
    canvas.setLineWidth(2);
    canvas.setFillColor(appearance.backgroundTintColor.withAlpha(0.1));
    canvas.setStrokeColor(appearance.progressTintColor);
    canvas.fillEllipse(circle);
    canvas.strokeEllipse(circle);
    canvas.setFillColor(appearance.progressTintColor);
    // A width of 40 gives (40 − 4) / 2 − 3 = 15, leaving a gap inside the 18-point outline; this
    // style draws no percentage.
    canvas.fillSector(center, (w - 4) / 2 - 3, kStart, endAngle(), true);
}

void LProgressView::drawPercentage(ui::Canvas& canvas, const LProgressAppearance& appearance) const
{
    // Truncated, not rounded: 0.456 gives 45%.
    const std::string text = std::to_string(static_cast<int>(progress_ * 100)) + "%";
    const auto size = ui::TextMeasurer::shared().wrappedSize(text, appearance.percentageTextFont, 30000, 13);
    // Placed 3 points right of centre plus the offset; with a height of 40 the text's top is at 20
    // − 6 = 14.
    const double x = std::floor(bounds().width() / 2) + 3 + appearance.percentageTextOffset.x - size.width / 2;
    const double y = std::floor(bounds().height() / 2) - 6 + appearance.percentageTextOffset.y;
    canvas.drawText(text, ui::Rect{x, y, size.width, size.height}, appearance.percentageTextFont,
                    appearance.percentageTextColor);
}
