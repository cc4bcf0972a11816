/*
 * Each text setter hands the text to the base label, then runs its superview's layoutSubviews()
 * synchronously; a label without a superview only stores the text.
 */
#include "KMUIKit/LayoutLabel.h"

std::shared_ptr<LayoutLabel> LayoutLabel::create() { return ui::make<LayoutLabel>(); }

void LayoutLabel::setText(std::string text) {
    ui::Label::setText(std::move(text));
    layOutContainer();
}

void LayoutLabel::setAttributedText(ui::AttributedString text) {
    ui::Label::setAttributedText(std::move(text));
    layOutContainer();
}

void LayoutLabel::layOutContainer() {
    if (const auto container = superview()) container->layoutSubviews();
}
