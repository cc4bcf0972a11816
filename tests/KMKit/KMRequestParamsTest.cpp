#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KMKit/Network/KMRequestParams.h"

namespace {

TEST(KMRequestParamsTest, PositionsAreCutAfterTheirFifthDecimalAsWritten) {
    struct Case {
        double value;
        double expected;
    };
    const Case cases[] = {
        {0.29, 0.29},                  // 0.29 × 100000 is just below 29000 in binary
        {31.234567, 31.23456},
        {121.4737019, 121.47370},
        {-0.29, -0.29},
        {-31.234569, -31.23456},       // toward zero
        {39.9, 39.9},
        {1e-7, 0},
        {5, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KMRequestParams::truncatedToFiveDecimals(c.value), c.expected) << c.value;
    }
    EXPECT_TRUE(std::isnan(KMRequestParams::truncatedToFiveDecimals(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(KMRequestParams::truncatedToFiveDecimals(1e300), 1e300);
}

}  // namespace
