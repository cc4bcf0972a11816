/*
 * Builds the status of a server answer: an anonymous helper reads the answer's "code" in whatever
 * JSON form it arrives and squeezes it into 32 bits, and fromAnswer pairs that with the "message"
 * text.
 */
#include "KMKit/Network/KMRequestError.h"

#include <algorithm>
#include <boost/json/value.hpp>
#include <cmath>
#include <limits>

#include "KMKit/Network/KMJSONText.h"
#include "platform/base/Text.h"

namespace {

std::int32_t clampToInt32(double value) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // Truncating before clamping keeps fractions from rounding: 3.9 gives 3, -2.5 gives -2, and
    // 5e9 is held at 2147483647 instead of overflowing the cast.
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

std::int32_t codeOf(const boost::json::value* code) {
    if (!code) return 0;
    if (const auto* number = code->if_int64()) return clampToInt32(static_cast<double>(*number));
    if (const auto* number = code->if_uint64()) return clampToInt32(static_cast<double>(*number));
    if (const auto* number = code->if_double()) return clampToInt32(*number);
    if (const auto* flag = code->if_bool()) return *flag ? 1 : 0;
    // Numeric text goes through integerValue and the same clamp, so "42" gives 42.
    if (const auto* text = code->if_string()) return clampToInt32(static_cast<double>(base::text::integerValue(*text)));
    return 0;
}

}  // namespace

KMRequestError KMRequestError::fromAnswer(const boost::json::object& answer) {
    KMRequestError error;
    error.errorCode = codeOf(answer.if_contains("code"));
    if (const boost::json::value* message = answer.if_contains("message")) {
        if (const auto* text = message->if_string())
            error.errorMessage = std::string(*text);
        else
            error.errorMessage = KMJSONText::numberText(*message).value_or(std::string());
    }
    return error;
}
