#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"

// A label whose every text change lays out its container at once, so a row sized from its
// labels follows their texts even while it is off screen.
class LayoutLabel : public ui::Label {
public:
    static std::shared_ptr<LayoutLabel> create();

    void setText(std::string text) override;
    void setAttributedText(ui::AttributedString text) override;

protected:
    LayoutLabel() = default;

private:
    void layOutContainer();
};
