/*
 * Draws one timeline state row and its action buttons. updateData fills the labels and the mark
 * and clears any buttons left from an earlier use of the cell. The screen then calls
 * addActionButton once for each action. layoutSubviews places the labels at fixed x positions and
 * stacks the buttons in from the right edge.
 */
#include "orders/KMOrderStateCell.h"

#include <cmath>
#include <cstdint>

#include "KMKit/KMOrderStateModel.h"
#include "platform/base/Dates.h"
#include "platform/base/Text.h"
#include "platform/ui/Make.h"

namespace {

constexpr double kHairline = 0.5;
constexpr const char* kTimePattern = "MM-dd HH:mm";

}  // namespace

KMOrderStateCell::KMOrderStateCell() : ui::TableViewCell(ui::TableViewCellStyle::Value1, kReuseIdentifier) {}

std::shared_ptr<KMOrderStateCell> KMOrderStateCell::create() { return ui::make<KMOrderStateCell>(); }

void KMOrderStateCell::init() {
    ui::TableViewCell::init();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    const auto content = contentView();
    content->setBackgroundColor(ui::Color::whiteColor());
    textLabel()->font = ui::Font::system(14);
    textLabel()->setBackgroundColor(ui::Color::whiteColor());
    detailTextLabel()->font = ui::Font::system(12);
    detailTextLabel()->textAlignment = ui::TextAlignment::Left;
    detailTextLabel()->setBackgroundColor(ui::Color::whiteColor());
    markView = MarkView::create();
    content->addSubview(markView);
    separateLabel = ui::make<ui::View>();
    separateLabel->setBackgroundColor(ui::Color::white(0.95));
    content->addSubview(separateLabel);
}

void KMOrderStateCell::updateData(const KMOrderStateModel& state, long index, bool isLast) {
    textLabel()->setText(state.name.value_or(""));
    detailTextLabel()->setText(base::DateFormatter(kTimePattern).format(static_cast<double>(state.time)));
    markView->updateWithNumber(index, !isLast);
    // Cells are reused, so without this a row would keep the buttons of the state it showed
    // before.
    for (const auto& button : buttonArray) button->removeFromSuperview();
    buttonArray.clear();
    setNeedsLayout();
}

std::shared_ptr<ui::Button> KMOrderStateCell::addActionButton(const std::string& title, const ui::Color& withBgColor,
                                                              const ui::Color& andFrontColor) {
    // The width grows with the title's UTF-16 length: two characters give 2 × 14 + 16 = 44 points,
    // and four give 72.
    const double width = static_cast<double>(base::text::utf16Length(title)) * kButtonCharacterWidth + kButtonPadding;
    auto button = ui::make<ui::Button>(ui::Rect{0, 0, width, kButtonHeight});
    button->setTitle(title);
    button->setTitleFont(ui::Font::system(13));
    button->setTitleColor(andFrontColor);
    button->setBackgroundImage(imageWithColor(withBgColor));
    button->setBackgroundImage(imageWithColor(ui::Color::grayColor()), ui::ControlState::Highlighted);
    button->layer.cornerRadius = 4;
    button->setClipsToBounds(true);
    // A white button would vanish on the white row, so it gets a thin light border.
    if (withBgColor == ui::Color::whiteColor()) {
        button->layer.borderWidth = 1;
        button->layer.borderColor = ui::Color::white(0.95);
    }
    contentView()->addSubview(button);
    buttonArray.push_back(button);
    setNeedsLayout();
    return button;
}

ui::ImagePtr KMOrderStateCell::imageWithColor(const ui::Color& color) { return ui::Image::withColor(color, {1, 1}); }

void KMOrderStateCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double height = std::floor(bounds().height());
    const double width = bounds().width();
    textLabel()->setFrame({40, 0, 90, height - kHairline});
    detailTextLabel()->setFrame({130, 0, 150, height});
    markView->setFrame({0, 0, 45, height});
    separateLabel->setFrame({40, height - kHairline, width - 50, kHairline});
    double offset = kButtonSpacing;
    // The loop walks from the last button added, so that button lands at the right edge and each
    // earlier one goes to its left. At width 320 with buttons of 44 then 72, the 72 sits at 320 −
    // (10 + 72) = 238 and the offset becomes 92. The 44 then sits at 320 − (92 + 44) = 184.
    for (auto it = buttonArray.rbegin(); it != buttonArray.rend(); ++it) {
        const auto& button = *it;
        const ui::Size size = button->bounds().size;
        button->setFrame({std::floor(width - (offset + size.width)), std::floor((height - kButtonHeight) / 2),
                          size.width, size.height});
        offset += size.width + kButtonSpacing;
    }
    // Keeps the hairline above the mark view, whose 45-point frame overlaps the line's start at x
    // = 40.
    contentView()->bringSubviewToFront(separateLabel);
}
