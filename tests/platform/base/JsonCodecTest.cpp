#include <gtest/gtest.h>

#include <boost/json/value.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/JsonCodec.h"

namespace {

// The double that the number text stands for, correctly rounded.
double exactly(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The double the reader makes of the number text, or NaN when it refused it.
double read(const std::string& text) {
    // Built by appending: GCC 12 at -O3 takes "[" + text for an overlapping copy.
    std::string array = "[";
    array += text;
    array += "]";
    boost::system::error_code error;
    const boost::json::value value = base::jsoncodec::parse(array, error);
    const auto* numbers = value.if_array();
    const auto* number = !error && numbers && numbers->size() == 1 ? numbers->at(0).if_double() : nullptr;
    return number ? *number : std::nan("");
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(JsonCodecTest, NumbersReadAsTheirCorrectlyRoundedDouble) {
    // Around the limits of a quick reading: 15 and 16 significant digits, decimal exponents of
    // 22 and 23, leading and trailing zeros, signs, and the ends of the double range.
    const std::vector<std::string> texts = {
        "31.2304", "-121.4737", "0.1", "0.30000000000000004", "25.5", "1e22", "1e23", "9.999999999999999e22",
        "123456789012345.6", "1234567890123456.7", "0.000000000000000000001", "0.0000000000000000000001",
        "1.5e-22", "1.5e-23", "8.98846567431158e307", "2.2250738585072014e-308", "4.9e-324", "1.7976931348623157e308",
        "100000000000000000000000.0", "0.1000000000000000000000", "-0.0", "7.00000000000000e+0", "3.0E-5",
        "9007199254740993.0", "0.9999999999999999", "1.0000000000000002",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(sameBits(read(text), exactly(text))) << std::hexfloat << read(text) << " for " << exactly(text);
    }
}

TEST(JsonCodecTest, ManyDecimalTextsReadBitForBit) {
    std::uint64_t state = 0x9E3779B97F4A7C15u;   // a fixed xorshift sequence
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    int misread = 0;
    for (int round = 0; round < 200000 && misread < 5; ++round) {
        // 1 to 19 significant digits, the point anywhere in them, an exponent up to ±40.
        const int digits = 1 + static_cast<int>(next() % 19);
        std::string mantissa;
        for (int k = 0; k < digits; ++k) mantissa += static_cast<char>('0' + (k == 0 ? 1 + next() % 9 : next() % 10));
        const auto point = static_cast<std::size_t>(next() % static_cast<std::uint64_t>(digits));
        std::string text = mantissa.substr(0, point + 1);
        text += ".";
        text += point + 1 < mantissa.size() ? mantissa.substr(point + 1) : "0";
        const int exponent = static_cast<int>(next() % 81) - 40;
        if (exponent != 0) {
            text += "e";
            text += std::to_string(exponent);
        }
        if (!sameBits(read(text), exactly(text))) {
            ++misread;
            ADD_FAILURE() << text << " read as " << std::hexfloat << read(text) << " instead of " << exactly(text);
        }
    }
}

}  // namespace
