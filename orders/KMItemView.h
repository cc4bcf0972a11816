#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A caption and value row with a hairline at its bottom.
class KMItemView : public ui::View {
public:
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> mainLabel;
    std::shared_ptr<ui::View> colorLine;

    void layoutSubviews() override;

protected:
    KMItemView() = default;
    explicit KMItemView(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;
};
