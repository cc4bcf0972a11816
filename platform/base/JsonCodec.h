#pragma once

#include <boost/json/fwd.hpp>
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The one JSON reader and writer of the stores and of server answers, with the same limits
// on both sides, so that whatever is written reads back as it was:
// - doubles are read correctly rounded (the shortest text written reads back bit for bit);
// - a number beyond the range of a double reads as the largest finite double of its sign;
// - nesting deeper than kMaxDepth levels (the outermost container counts) is refused;
// - strings and keys are UTF-8; NaN and infinities are never written.
namespace base::jsoncodec {

inline constexpr std::size_t kMaxDepth = 32;

// One JSON text; a null value and `error` set when it is not valid JSON within the limits.
boost::json::value parse(std::string_view text, boost::system::error_code& error);
// The same, telling how far it read: on an error, the offset of the byte where it stopped
// (the end of the text when the text ends too early).
boost::json::value parse(std::string_view text, boost::system::error_code& error, std::size_t& readUpTo);
// One JSON text that must be an object; nullopt otherwise.
std::optional<boost::json::object> parseObject(std::string_view text);

// The value as it may be stored inside `depthLeft` levels: invalid UTF-8 in strings and keys
// replaced by U+FFFD. Nullopt when it holds NaN or an infinity, or nests deeper.
std::optional<boost::json::value> storable(boost::json::value value, std::size_t depthLeft = kMaxDepth);
// The value with what cannot be written made writable: NaN as 0, infinities as the largest
// finite double of their sign, invalid UTF-8 replaced by U+FFFD. Nesting is left as it is.
boost::json::value sanitized(boost::json::value value);

// The JSON text of the value; nullopt when parse() would not read it back (too deep, not
// finite, invalid UTF-8), so that nothing unreadable is ever written.
std::optional<std::string> serialize(const boost::json::value& value);

}  // namespace base::jsoncodec
