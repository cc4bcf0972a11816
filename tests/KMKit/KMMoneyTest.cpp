/*
 * Checks KMMoney, which holds an amount as a whole number of fen, as it parses yuan text, rounds
 * doubles, formats with two decimals and applies a rate in tenths. The table tests use
 * SCOPED_TRACE so a failing row names its input.
 */
#include "KMKit/KMMoney.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(KMMoneyTest, YuanTextsAreReadExactlyToTheFen) {
    struct Case {
        const char* text;
        std::int64_t fen;
    };
    // Text that is not a plain signed decimal gives 0. A third decimal rounds half up, so "1.005"
    // is 100.5 fen and gives 101. An over-long number is expected to be capped at
    // 100'000'000'000'000 fen.
    const Case cases[] = {
        {"30", 3000},     {"10.5", 1050},   {"20.1", 2010},  {"9.9", 990},     {" 5 ", 500},   {"0.01", 1},
        {"-3.05", -305},  {"+2", 200},      {"5.", 500},     {".5", 50},       {"1.005", 101}, {"1.0049", 100},
        {"", 0},          {"abc", 0},       {"1,5", 0},      {"12元", 0},      {".", 0},       {"-", 0},
        {"99999999999999999999", 100'000'000'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KMMoney::fromYuanText(c.text).fen(), c.fen);
    }
    // An empty optional reads as 0, the same as an unreadable text.
    EXPECT_EQ(KMMoney::fromYuanText(std::optional<std::string>()).fen(), 0);
    EXPECT_EQ(KMMoney::fromYuanText(std::optional<std::string>("1.5")).fen(), 150);
}

TEST(KMMoneyTest, SumsThatBinaryFractionsMissComeOutExact) {
    // In fen this is 2010 - 990 - 1020 = 0 exactly, where doubles for these yuan values need not
    // cancel.
    const auto due = KMMoney::fromYuanText("20.1") - KMMoney::fromYuanText("9.9") - KMMoney::fromYuanText("10.2");
    EXPECT_EQ(due.fen(), 0);
    EXPECT_TRUE(due <= KMMoney());
    EXPECT_EQ(due.yuanText(), "0.00");
}

TEST(KMMoneyTest, TextsHaveTwoDecimals) {
    EXPECT_EQ(KMMoney::fromFen(1450).yuanText(), "14.50");
    EXPECT_EQ(KMMoney::fromFen(5).yuanText(), "0.05");
    EXPECT_EQ(KMMoney::fromFen(-305).yuanText(), "-3.05");
}

TEST(KMMoneyTest, DecodedPricesRoundToTheNearestFenHalfUp) {
    EXPECT_EQ(KMMoney::fromYuan(39.99).fen(), 3999);
    // 0.125 yuan is 12.5 fen, which rounds up to 13; a non-finite value gives 0.
    EXPECT_EQ(KMMoney::fromYuan(0.125).fen(), 13);
    EXPECT_EQ(KMMoney::fromYuan(std::numeric_limits<double>::infinity()).fen(), 0);
}

TEST(KMMoneyTest, ARateInTenthsIsAppliedAsWrittenAndRoundedOnce) {
    struct Case {
        const char* name;
        std::int64_t fen;
        float tenths;
        std::int64_t left;
    };
    // The rate is read as written and rounded once, so 8.15 tenths of 100 is 81.5, giving 82, and
    // 8.5 tenths of 3333 is 2833.05, giving 2833. Halves round away from zero, so 500.5 gives 501
    // and -500.5 gives -501. Rates are clamped to plus or minus 100 tenths, and NaN leaves the
    // amount unchanged.
    const Case cases[] = {
        {"three decimals", 10000, 8.125F, 8125},
        {"a whole rate", 4000, 8, 3200},
        {"a half fen of the written rate rounds up", 100, 8.15F, 82},
        {"below a half fen", 3333, 8.5F, 2833},
        {"a half fen", 1001, 5, 501},
        {"a negative amount", -1001, 5, -501},
        {"a small rate", 3, 0.1F, 0},
        {"nothing left", 10000, 0, 0},
        {"the whole price", 10000, 10, 10000},
        {"the largest amount", 100'000'000'000'000, 9.999999F, 99'999'990'000'000},
        {"beyond a hundred tenths", 10000, 1e6F, 100000},
        {"below minus a hundred tenths", 10000, -1e6F, -100000},
        {"no rate", 10000, std::numeric_limits<float>::quiet_NaN(), 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KMMoney::fromFen(c.fen).timesTenths(c.tenths).fen(), c.left);
    }
}

}  // namespace
