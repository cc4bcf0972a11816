#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A section title of the complaint form: centred text with a short line on either side.
class KMComplainDividingView : public ui::View {
public:
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> colorLineLeft;
    std::shared_ptr<ui::View> colorLineRight;

    void layoutSubviews() override;

protected:
    KMComplainDividingView() = default;
    explicit KMComplainDividingView(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;
};
