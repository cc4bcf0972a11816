/*
 * Implements KMNumber's conversions. The double constructor makes every stored double finite, so
 * the views below only clamp ranges and never meet NaN or infinity.
 */
#include "KMKit/KMNumber.h"

#include <boost/json/value.hpp>
#include <cmath>
#include <limits>

#include "platform/base/Text.h"

namespace {

// 2^63: the first double above every int64.
constexpr double kInt64Bound = 9223372036854775808.0;

// Used by the double constructor: for example, +inf becomes the largest double and NaN becomes
// 0.0.
double clampedFinite(double value)
{
    if (std::isnan(value))
        return 0.0;
    if (std::isinf(value))
        return value > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    return value;
}

// Bounds are checked before the cast because casting a double outside int64 is undefined. -2^63
// itself is exact and passes. For example, 1e19 gives INT64_MAX and -3.7 gives -3.
std::int64_t clampedInt64(double value)
{
    if (value >= kInt64Bound)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -kInt64Bound)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);   // in range: cut toward zero
}

}  // namespace

KMNumber::KMNumber(double value) : value_(clampedFinite(value)) {}

std::int64_t KMNumber::int64Value() const
{
    if (const auto* integer = std::get_if<std::int64_t>(&value_))
        return *integer;
    return clampedInt64(std::get<double>(value_));
}

std::int32_t KMNumber::int32Value() const
{
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = int64Value();
    // For example, 3e9, whether stored as an integer or a double, clamps to 2147483647.
    return static_cast<std::int32_t>(value < low ? low : value > high ? high : value);
}

double KMNumber::doubleValue() const
{
    if (const auto* integer = std::get_if<std::int64_t>(&value_))
        return static_cast<double>(*integer);
    return std::get<double>(value_);
}

float KMNumber::floatValue() const
{
    constexpr double high = std::numeric_limits<float>::max();
    double value = doubleValue();
    // Clamped before the cast because a double beyond float's range has no defined conversion. For
    // example, 1e300 gives FLT_MAX.
    return static_cast<float>(value < -high ? -high : value > high ? high : value);
}

bool KMNumber::boolValue() const
{
    // Doubles are tested without conversion, so 0.4 is true even though int64Value() cuts it to 0.
    return isInteger() ? int64Value() != 0 : doubleValue() != 0.0;
}

std::string KMNumber::stringValue() const
{
    if (isInteger())
        return std::to_string(int64Value());
    return base::text::decimalText(doubleValue());
}

boost::json::value KMNumber::toJSON() const
{
    // Keeps the kind, so 5.0 is written back as a JSON double, not 5.
    if (isInteger())
        return int64Value();
    return doubleValue();
}

bool operator==(const KMNumber& a, const KMNumber& b)
{
    if (a.isInteger() && b.isInteger())
        return a.int64Value() == b.int64Value();
    if (!a.isInteger() && !b.isInteger())
        return a.doubleValue() == b.doubleValue();
    // Comparing as doubles would lose precision: the integer 2^53+1 and the double 2^53 would
    // match. The exact cast keeps them apart, and the range check keeps the double 2^63 out of an
    // undefined cast.
    const KMNumber& integer = a.isInteger() ? a : b;
    double real = a.isInteger() ? b.doubleValue() : a.doubleValue();
    // Equal only when the double is a whole number inside the int64 range with that value.
    return std::trunc(real) == real && real >= -kInt64Bound && real < kInt64Bound
        && static_cast<std::int64_t>(real) == integer.int64Value();
}
