/*
 * Checks two request helpers: truncating positions to five decimals and the key order of KMImages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/Network/KMRequestParams.h"

namespace {

TEST(KMRequestParamsTest, PositionsAreCutAfterTheirFifthDecimalAsWritten) {
    struct Case {
        double value;
        double expected;
    };
    // The cut works on the decimal as written and goes toward zero, so 31.234567 gives 31.23456,
    // -31.234569 gives -31.23456 and 1e-7 gives 0.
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
    // NaN stays NaN, and a value too large to scale is returned unchanged.
    EXPECT_TRUE(std::isnan(KMRequestParams::truncatedToFiveDecimals(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(KMRequestParams::truncatedToFiveDecimals(1e300), 1e300);
}

TEST(KMRequestParamsTest, NumberedPicturePartsGoOutInTheirNumbersOrder) {
    // Iterating KMImages yields "pic" followed by digits in numeric order, with pic02 before pic2
    // for equal numbers and a bare "pic" first. Other names keep plain text order.
    KMImages images;
    for (const char* name : {"pic10", "pic2", "comment_pic1", "pic0", "pic1", "pic11", "carImage", "pic02", "pic"})
        images.emplace(name, std::string());
    std::vector<std::string> names;
    for (const auto& [name, value] : images) names.push_back(name);
    const std::vector<std::string> expected = {"carImage", "comment_pic1", "pic", "pic0", "pic1",
                                               "pic02", "pic2", "pic10", "pic11"};
    EXPECT_EQ(names, expected);
}

}  // namespace
