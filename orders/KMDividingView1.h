/*
 * Declares a view with a centred title label and a line to each side of it; it is built through
 * its protected constructors and init.
 */
#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A centred section title between two lines.
class KMDividingView1 : public ui::View {
public:
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> colorLineLeft;
    std::shared_ptr<ui::View> colorLineRight;

    void layoutSubviews() override;

protected:
    KMDividingView1() = default;
    explicit KMDividingView1(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;
};
