#pragma once

#include <string_view>

#include "platform/ui/Color.h"

// The application's colours: a parser for hexadecimal colour texts ("#RRGGBBAA") and the
// named palette every screen draws with.
namespace KMKit {

// Reads "#RRGGBBAA": leading number signs are skipped, an optional "0x" is accepted, and the
// hex digits up to the first other character form one 32-bit number (0 without digits, all
// bits set when it overflows), whose bytes are red, green, blue and alpha, most significant
// first. Never fails.
ui::Color colorWithHexString(std::string_view text);

ui::Color backgroundColor();   // "#50AD8EFF"
ui::Color mainColor();         // red 0.314, green 0.678, blue 0.557
ui::Color tableSeparateColor();
ui::Color mainBgColor();
ui::Color tableBgColor();
ui::Color mainTextColor();
ui::Color yellowTextColor();   // a near-black, whatever its name says
ui::Color greenTextColor();

}  // namespace KMKit
