#pragma once

#include <memory>

#include "platform/ui/CollectionReusableView.h"
#include "platform/ui/Label.h"

// The header of the time-slot picker's second grid section: "其他时间" centred between two
// thin lines, on white.
class KMDividingView : public ui::CollectionReusableView {
public:
    static std::shared_ptr<KMDividingView> create();

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> colorLineLeft;
    std::shared_ptr<ui::View> colorLineRight;

    void layoutSubviews() override;

protected:
    KMDividingView() = default;
    void init() override;
};
