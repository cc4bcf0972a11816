/*
 * Turns a JSON value from a web page into a 64-bit whole number. It accepts signed, unsigned,
 * integral double and decimal-text forms and returns nullopt for everything else.
 */
#include "KMKit/KMPageData.h"

#include <boost/json/value.hpp>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr double kLargestExactWhole = 9007199254740992.0;   // 2^53: doubles are exact below it

}  // namespace

std::optional<std::int64_t> KMPageData::wholeNumber(const boost::json::value& value) {
    if (const auto* integer = value.if_int64()) return *integer;
    if (const auto* unsignedInteger = value.if_uint64()) {
        // Unsigned values above INT64_MAX would turn negative when cast, so they count as missing.
        if (*unsignedInteger > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(*unsignedInteger);
    }
    if (const auto* real = value.if_double()) {
        // 3.0 gives 3, while 3.5, NaN, infinity and 1e20 give nullopt; up to 2^53 the cast below
        // is exact.
        if (!std::isfinite(*real) || std::trunc(*real) != *real || std::abs(*real) > kLargestExactWhole)
            return std::nullopt;
        return static_cast<std::int64_t>(*real);
    }
    if (const auto* text = value.if_string()) {
        const std::string_view digits(*text);
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // "42" gives 42, while "", "42a", " 42", "+42" and values out of int64 range give nullopt.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        return number;
    }
    return std::nullopt;
}
