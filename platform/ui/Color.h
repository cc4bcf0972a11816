/*
 * A plain RGBA value with named constructors for greys, primaries and packed hex, a copy that
 * swaps only alpha, and member-wise equality.
 */
#pragma once

#include <cstdint>

namespace ui {

// An RGBA colour with each channel in [0, 1]. The default value is fully transparent black.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static Color rgba(double red, double green, double blue, double alpha = 1) { return {red, green, blue, alpha}; }
    // Sets all three channels to the same level, which gives a grey; the named greys below are
    // built this way.
    static Color white(double white, double alpha = 1) { return {white, white, white, alpha}; }
    // 0xRRGGBB with a separate alpha.
    static Color hex(std::uint32_t rgb, double alpha = 1);

    // This is the default value, so every channel including alpha is 0.
    static Color clearColor() { return {}; }
    static Color blackColor() { return white(0); }
    static Color whiteColor() { return white(1); }
    static Color grayColor() { return white(0.5); }
    static Color lightGrayColor() { return white(2.0 / 3.0); }
    static Color darkGrayColor() { return white(1.0 / 3.0); }
    static Color redColor() { return rgba(1, 0, 0); }
    static Color greenColor() { return rgba(0, 1, 0); }
    static Color blueColor() { return rgba(0, 0, 1); }

    Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
    // Only alpha is checked, so a red with alpha 0 also counts as clear.
    bool isClear() const { return alpha == 0; }

    // Compares the doubles exactly, so 2.0 / 3.0 does not equal a rounded 0.6667.
    bool operator==(const Color&) const = default;
};

}  // namespace ui
