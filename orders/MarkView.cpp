/*
 * Draws the numbered circle and its connecting lines itself in drawRect, from three stored values.
 * updateWithNumber derives all three from a row index. Each setter stores its value and asks for a
 * redraw only when the value differs, so refilling a row with the same values draws nothing new.
 */
#include "orders/MarkView.h"

#include <cmath>
#include <cstdint>

#include "KMUIKit/UIColorKMKit.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Make.h"
#include "platform/ui/TextMeasurer.h"

std::shared_ptr<MarkView> MarkView::create(const ui::Rect& frame) { return ui::make<MarkView>(frame); }

void MarkView::updateWithNumber(long index, bool andHasBottom) {
    setNumber(std::to_string(index + 1));
    setHasTop(index != 0);
    setHasBottom(andHasBottom);
}

void MarkView::setNumber(std::string number) {
    if (number == number_) return;
    number_ = std::move(number);
    setNeedsDisplay();
}

void MarkView::setHasTop(bool hasTop) {
    if (hasTop == hasTop_) return;
    hasTop_ = hasTop;
    setNeedsDisplay();
}

void MarkView::setHasBottom(bool hasBottom) {
    if (hasBottom == hasBottom_) return;
    hasBottom_ = hasBottom;
    setNeedsDisplay();
}

void MarkView::drawRect(ui::Canvas& canvas) {
    // The sizes in whole points, so that lines and circle meet on pixel edges.
    const auto width = static_cast<std::int64_t>(bounds().width());
    const auto height = static_cast<std::int64_t>(bounds().height());
    canvas.setFillColor(ui::Color::whiteColor());
    canvas.fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)});

    canvas.setFillColor(KMKit::mainColor());
    canvas.fillEllipse({(static_cast<double>(width) - kCircleDiameter) / 2,
                        (static_cast<double>(height) - kCircleDiameter) / 2, kCircleDiameter, kCircleDiameter});
    // For a 40 by 61 view, the circle sits at (9, 19.5) and lineX is 19. half is 30, because 61 /
    // 2 divides whole numbers, so the top line runs from 0 to 30 and the bottom line from 30 to
    // 60.
    const double lineX = std::floor((static_cast<double>(width) - kLineWidth) / 2);
    const auto half = static_cast<double>(height / 2);
    if (hasTop_) canvas.fillRect({lineX, 0, kLineWidth, half});
    if (hasBottom_) canvas.fillRect({lineX, half, kLineWidth, half});

    const ui::Font font = ui::Font::system(kFontSize);
    // The number is measured within the circle's 22-point square, then centred on the view and
    // drawn over the circle.
    const ui::Size text =
        ui::TextMeasurer::shared().wrappedSize(number_, font, kCircleDiameter, kCircleDiameter);
    canvas.drawText(number_,
                    {(static_cast<double>(width) - text.width) / 2, (static_cast<double>(height) - text.height) / 2,
                     text.width, text.height},
                    font, ui::Color::whiteColor(), ui::TextAlignment::Center);
}
