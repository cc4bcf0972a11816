/*
 * Parses a colour text in one pass: scanHex() turns the hex digits into a 32-bit number, and
 * channel() takes each byte as a fraction of 255 for colorWithHexString(). The palette functions
 * run fixed texts through that parser, except mainColor(), which gives its channels directly.
 */
#include "KMUIKit/UIColorKMKit.h"

#include <cstdint>
#include <optional>

namespace KMKit {
namespace {

std::optional<unsigned> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// The first hexadecimal number of the text, read as a scanner that skips "#" would read it.
std::uint32_t scanHex(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == '#') ++i;
    // The prefix is skipped only when a hex digit follows it, so "0x" alone reads as 0, with the
    // 'x' ending the number.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigit(text[i + 2])) {
        i += 2;
    }
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        auto digit = hexDigit(text[i]);
        if (!digit) break;
        // After an overflow the remaining digits are still consumed but no longer added.
        if (overflow) continue;
        value = value * 16 + *digit;
        overflow = value > UINT32_MAX;
    }
    return overflow ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

double channel(std::uint32_t value, int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; }

}  // namespace

ui::Color colorWithHexString(std::string_view text) {
    const std::uint32_t value = scanHex(text);
    // For "#11223344": red 0x11/255, green 0x22/255, blue 0x33/255, alpha 0x44/255. Nine or more
    // significant digits overflow to all ones, an opaque white.
    return ui::Color::rgba(channel(value, 24), channel(value, 16), channel(value, 8), channel(value, 0));
}

ui::Color backgroundColor() { return colorWithHexString("#50AD8EFF"); }
ui::Color mainColor() { return ui::Color::rgba(0.314, 0.678, 0.557, 1.0); }
ui::Color tableSeparateColor() { return colorWithHexString("#C1C1C1FF"); }
ui::Color mainBgColor() { return colorWithHexString("#F5F5F5FF"); }
ui::Color tableBgColor() { return colorWithHexString("#EEEEEEFF"); }
ui::Color mainTextColor() { return colorWithHexString("#50AD8EFF"); }
ui::Color yellowTextColor() { return colorWithHexString("#000301FF"); }
ui::Color greenTextColor() { return colorWithHexString("#50AD8EFF"); }

}  // namespace KMKit
