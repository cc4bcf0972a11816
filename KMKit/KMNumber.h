#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <string>
#include <variant>

// A numeric value from the server, kept as the JSON gave it: a 64-bit integer or a double.
// Doubles are always finite (NaN becomes 0, infinities the largest double of their sign), so
// every conversion below is defined and the value can always be written back as JSON.
class KMNumber {
public:
    KMNumber(std::int64_t value) : value_(value) {}
    KMNumber(double value);

    bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }

    // Integer views cut a double toward zero and clamp it to the target's range.
    std::int64_t int64Value() const;
    std::int32_t int32Value() const;
    double doubleValue() const;
    float floatValue() const;   // clamped to the range of float
    bool boolValue() const;   // any non-zero value

    // Decimal text: integers as digits, doubles in their shortest exact form without an
    // exponent ("8.5", "0.00001").
    std::string stringValue() const;
    boost::json::value toJSON() const;

    // Compared by numeric value: 5 equals 5.0.
    friend bool operator==(const KMNumber& a, const KMNumber& b);

private:
    std::variant<std::int64_t, double> value_;
};
