#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sandbox::money {

// Money is kept in integer fen; the wire carries yuan as "12.50" or as a number.
std::int64_t fenFromText(std::string_view yuan);   // "12.5" -> 1250; 0 when not a decimal
std::string text(std::int64_t fen);                // 1250 -> "12.50"
double number(std::int64_t fen);                   // 1250 -> 12.5

}  // namespace sandbox::money
