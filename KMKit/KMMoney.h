#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An amount of money in whole fen (hundredths of a yuan). Amounts are read once from the
// server's decimal yuan (text or number), added, subtracted and compared exactly, and written
// once as "%.2f" text; no binary fraction ever decides what is due.
class KMMoney {
public:
    constexpr KMMoney() = default;
    static constexpr KMMoney fromFen(std::int64_t fen) { return KMMoney(fen); }
    // Decimal yuan ("20.1", " 30 ", "-5.255"): digits beyond the second decimal round half
    // away from zero. Anything else, and none, is 0 yuan; amounts beyond a trillion yuan
    // stop there. None reads as 0 yuan.
    static KMMoney fromYuanText(std::string_view text);
    static KMMoney fromYuanText(const std::string& text) { return fromYuanText(std::string_view(text)); }
    static KMMoney fromYuanText(const char* text) { return fromYuanText(std::string_view(text)); }
    static KMMoney fromYuanText(const std::optional<std::string>& text) { return text ? fromYuanText(std::string_view(*text)) : KMMoney(); }
    // A price decoded as a number: rounded to the nearest fen, half away from zero.
    static KMMoney fromYuan(double yuan);

    constexpr std::int64_t fen() const { return fen_; }
    // "14.50", "0.00", "-3.05".
    std::string yuanText() const;

    // What a rate in tenths leaves of this amount (8.5: 85 %): the amount times the rate over
    // ten, rounded once to the fen, half away from zero. The rate counts as the decimal it was
    // written with (a float of 8.15 is 8.15, not the binary fraction just below), so a half fen
    // of the written rate rounds as a half. Rates beyond a hundred tenths stop there; no rate
    // (NaN) leaves the amount as it is.
    KMMoney timesTenths(float tenths) const;

    friend constexpr KMMoney operator+(KMMoney a, KMMoney b) { return KMMoney(a.fen_ + b.fen_); }
    friend constexpr KMMoney operator-(KMMoney a, KMMoney b) { return KMMoney(a.fen_ - b.fen_); }
    KMMoney& operator+=(KMMoney other) { fen_ += other.fen_; return *this; }
    KMMoney& operator-=(KMMoney other) { fen_ -= other.fen_; return *this; }
    friend constexpr auto operator<=>(KMMoney, KMMoney) = default;

private:
    constexpr explicit KMMoney(std::int64_t fen) : fen_(fen) {}
    std::int64_t fen_ = 0;
};
