#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

// How round progress indicators look: their style, colours and percentage text. Indicators
// without their own appearance share one.
class LProgressAppearance {
public:
    enum Type : std::int32_t { Ring = 0, ClippedPie = 1, FilledPie = 2 };   // any other value draws a filled pie

    // The shared appearance, made with the defaults on first use.
    static std::shared_ptr<LProgressAppearance> sharedProgressAppearance();

    // Sets the scheme colour and the three colours made from it: the progress and the text in
    // it, the background at a tenth of its opacity.
    void setSchemeColor(const ui::Color& color);
    const ui::Color& schemeColor() const { return schemeColor_; }

    std::int32_t type = ClippedPie;
    bool showPercentage = true;
    ui::Color progressTintColor = ui::Color::whiteColor();
    ui::Color backgroundTintColor = ui::Color::whiteColor().withAlpha(0.1);
    ui::Color percentageTextColor = ui::Color::whiteColor();
    ui::Font percentageTextFont = ui::Font::system(10);
    ui::Point percentageTextOffset;

private:
    ui::Color schemeColor_ = ui::Color::whiteColor();
};
