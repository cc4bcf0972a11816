#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <optional>

// Reading the parameters that web pages pass to native pages. Pages write numbers either as
// JSON numbers or as text, so both are taken; anything else counts as missing.
namespace KMPageData {

// A whole number, or text that is exactly one (decimal digits, an optional minus sign).
std::optional<std::int64_t> wholeNumber(const boost::json::value& value);

}  // namespace KMPageData
