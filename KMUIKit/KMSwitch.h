#pragma once

#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

// An on/off control drawn with two images ("IconGRoundOff" / "IconGRoundOn") instead of the
// platform switch; always 40 × 34 points. A tap flips it; every real change of state, by tap
// or in code, sends ValueChanged.
class KMSwitch : public ui::Control {
public:
    static std::shared_ptr<KMSwitch> create();

    bool isOn() const { return on_; }
    void setOn(bool on);
    void setOnImage(ui::ImagePtr image);
    void setOffImage(ui::ImagePtr image);

    std::shared_ptr<ui::ImageView> imageView;

    // Keeps the origin and always takes the size 40 × 34.
    void setFrame(const ui::Rect& frame) override;
    void sizeToFit() override;
    ui::Size sizeThatFits(ui::Size) const override { return kSize; }
    void layoutSubviews() override;

protected:
    KMSwitch() = default;
    void init() override;

private:
    static constexpr ui::Size kSize{40, 34};
    bool on_ = false;
};
