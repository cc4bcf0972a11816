#pragma once

#include <memory>

#include "KMUIKit/KMActionView.h"

// An action row with a price placed right after its title; value and price are green.
class KMAdditionView : public KMActionView {
public:
    static std::shared_ptr<KMAdditionView> create(const ui::Rect& frame);

    std::shared_ptr<ui::Label> priceLabel;

    void setBackgroundColor(const ui::Color& color) override;
    void layoutSubviews() override;

protected:
    explicit KMAdditionView(const ui::Rect& frame) : KMActionView(frame) {}
    void init() override;
};
