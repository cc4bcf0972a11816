/*
 * Builds a row with one centred label in init() and stretches that label over the row's whole
 * bounds at every layout, so the text stays centred at any row size.
 */
#include "KMUIKit/SheetViewItem1.h"

#include "KMUIKit/UIFontKMKit.h"

std::shared_ptr<SheetViewItem1> SheetViewItem1::create() { return ui::make<SheetViewItem1>(); }

void SheetViewItem1::init() {
    ui::Control::init();
    setBackgroundColor(ui::Color::whiteColor());
    textLabel = ui::make<ui::Label>();
    textLabel->font = KMKit::normalFontWithSize(16);
    textLabel->textColor = ui::Color::blackColor();
    textLabel->textAlignment = ui::TextAlignment::Center;
    textLabel->setBackgroundColor(ui::Color::whiteColor());
    addSubview(textLabel);
}

void SheetViewItem1::layoutSubviews() { textLabel->setFrame(bounds()); }
