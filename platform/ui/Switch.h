#pragma once

#include "platform/ui/Control.h"

namespace ui {

// An on/off switch, 51 × 31 points. A tap flips it and sends ValueChanged; setting it in code
// sends nothing.
class Switch : public Control {
public:
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    Color onTintColor = Color::rgba(0.3, 0.85, 0.39);

    Size sizeThatFits(Size) const override { return {51, 31}; }
    std::string describe() const override;

protected:
    Switch() = default;
    void init() override;

private:
    bool on_ = false;
};

}  // namespace ui
