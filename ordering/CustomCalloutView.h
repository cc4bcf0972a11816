#pragma once

#include <memory>

#include "platform/ui/ImageView.h"

// The speech bubble above the map pin: two stretchable halves side by side.
class CustomCalloutView : public ui::View {
public:
    static std::shared_ptr<CustomCalloutView> create(const ui::Rect& frame);

    std::shared_ptr<ui::ImageView> leftBgImageView;
    std::shared_ptr<ui::ImageView> rightBgImageView;

protected:
    using ui::View::View;
    void init() override;
    void layoutSubviews() override;
};
