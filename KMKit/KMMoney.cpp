#include "KMKit/KMMoney.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace {

// A trillion yuan: far beyond any order, far inside 64 bits in fen.
constexpr std::int64_t kLimitYuan = 1'000'000'000'000;
constexpr std::int64_t kLimitFen = kLimitYuan * 100;
// Rates of timesTenths() stay within this many tenths.
constexpr float kLimitTenths = 100;
// Decimals of a rate beyond this many are left out: they move no amount by a thousandth of a fen.
constexpr int kRateDecimals = 16;

// Wide enough for the largest amount times a rate with all its decimals as digits.
__extension__ using WideInt = __int128;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A rate as the decimal it was written with: the shortest text that reads back to the same float
// ("8.125", "8.15"), as digits over a power of ten.
struct DecimalRate {
    std::int64_t digits = 0;
    std::int64_t scale = 1;
};

DecimalRate decimalOf(float rate) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, rate, std::chars_format::fixed);
    if (error != std::errc()) return {};
    DecimalRate decimal;
    bool negative = false;
    bool fraction = false;
    int decimals = 0;
    for (const char* c = text; c != end; ++c) {
        if (*c == '-') {
            negative = true;
        } else if (*c == '.') {
            fraction = true;
        } else if (!fraction || decimals++ < kRateDecimals) {
            decimal.digits = decimal.digits * 10 + (*c - '0');
            if (fraction) decimal.scale *= 10;
        }
    }
    if (negative) decimal.digits = -decimal.digits;
    return decimal;
}

// |numerator| / denominator rounded half away from zero, with the numerator's sign.
template <class Int>
Int roundedQuotient(Int numerator, Int denominator) {
    // (2|n| + d) / 2d, cut.
    const Int magnitude = (2 * (numerator < 0 ? -numerator : numerator) + denominator) / (2 * denominator);
    return numerator < 0 ? -magnitude : magnitude;
}

}  // namespace

KMMoney KMMoney::fromYuanText(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto isDigit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    bool digits = false;
    std::size_t i = 0;
    std::int64_t yuan = 0;
    for (; isDigit(i); ++i) {
        digits = true;
        yuan = std::min(yuan * 10 + (text[i] - '0'), kLimitYuan);
    }
    std::int64_t cents = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        int places = 0;
        for (++i; isDigit(i); ++i, ++places) {
            digits = true;
            const int digit = text[i] - '0';
            if (places < 2) cents = cents * 10 + digit;
            if (places == 2) roundUp = digit >= 5;
        }
        if (places == 1) cents *= 10;
    }
    if (i != text.size() || !digits) return KMMoney();
    const std::int64_t fen = std::min(yuan * 100 + cents + (roundUp ? 1 : 0), kLimitYuan * 100);
    return KMMoney(negative ? -fen : fen);
}

KMMoney KMMoney::fromYuan(double yuan) {
    if (!std::isfinite(yuan)) return KMMoney();
    const double fen = std::round(yuan * 100);
    if (fen >= static_cast<double>(kLimitFen)) return KMMoney(kLimitFen);
    if (fen <= -static_cast<double>(kLimitFen)) return KMMoney(-kLimitFen);
    return KMMoney(static_cast<std::int64_t>(fen));
}

std::string KMMoney::yuanText() const {
    const std::int64_t magnitude = fen_ < 0 ? -fen_ : fen_;
    return fmt::format("{}{}.{:02}", fen_ < 0 ? "-" : "", magnitude / 100, magnitude % 100);
}

KMMoney KMMoney::timesTenths(float tenths) const {
    if (std::isnan(tenths)) return *this;
    const DecimalRate rate = decimalOf(std::clamp(tenths, -kLimitTenths, kLimitTenths));
    const WideInt product = static_cast<WideInt>(fen_) * rate.digits;
    return KMMoney(static_cast<std::int64_t>(roundedQuotient(product, static_cast<WideInt>(rate.scale) * 10)));
}
