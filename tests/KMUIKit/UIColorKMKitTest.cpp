/*
 * Tests for the kit's palette and font helpers. They pin down how a hex text becomes a colour,
 * including the scanner's odd cases, which named colours equal which hex values, and the fallback
 * of the application font to the system font when the named font is not registered.
 */
#include <gtest/gtest.h>

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class PaletteTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

// Each text is read as one hexadecimal number whose four bytes are red, green, blue and alpha,
// from high to low, each divided by 255.
TEST_F(PaletteTest, HexTextsReadAsRedGreenBlueAlphaWithTheScannersQuirks) {
    struct Case {
        const char* name;
        const char* text;
        int red, green, blue, alpha;   // out of 255
    };
    // Examples: 0x50, 0xAD and 0x8E give 80, 173 and 142. Six digits 0xFFFFFF fill only the low 24
    // bits, so red is 0. Ten digits overflow 32 bits and saturate to all ones. A leading blank
    // yields 0, but extra leading "#" signs, a "0x" prefix and trailing text are tolerated.
    const Case cases[] = {
        {"palette green", "#50AD8EFF", 80, 173, 142, 255},
        {"lower-case digits", "#4a4a4aff", 74, 74, 74, 255},
        {"six digits are the low 24 bits", "#FFFFFF", 0, 255, 255, 255},
        {"empty text", "", 0, 0, 0, 0},
        {"lone number sign", "#", 0, 0, 0, 0},
        {"no hex digit", "#zz", 0, 0, 0, 0},
        {"two number signs", "##C1C1C1FF", 193, 193, 193, 255},
        {"blank before stops the parse", " #C1C1C1FF", 0, 0, 0, 0},
        {"ten digits overflow to all bits", "#C1C1C1FF00", 255, 255, 255, 255},
        {"trailing text ignored", "#C1C1C1FF;", 193, 193, 193, 255},
        {"0x prefix accepted", "0xEF414DFF", 239, 65, 77, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::Color color = KMKit::colorWithHexString(c.text);
        EXPECT_DOUBLE_EQ(color.red, c.red / 255.0);
        EXPECT_DOUBLE_EQ(color.green, c.green / 255.0);
        EXPECT_DOUBLE_EQ(color.blue, c.blue / 255.0);
        EXPECT_DOUBLE_EQ(color.alpha, c.alpha / 255.0);
    }
}

// Most named colours are defined as equal to a hex text. mainColor is checked against fixed
// three-decimal components instead.
TEST_F(PaletteTest, NamedColoursAreThePalettes) {
    EXPECT_EQ(KMKit::backgroundColor(), KMKit::colorWithHexString("#50AD8EFF"));
    EXPECT_EQ(KMKit::mainColor(), ui::Color::rgba(0.314, 0.678, 0.557, 1.0));
    EXPECT_EQ(KMKit::tableSeparateColor(), KMKit::colorWithHexString("#C1C1C1FF"));
    EXPECT_EQ(KMKit::mainBgColor(), KMKit::colorWithHexString("#F5F5F5FF"));
    EXPECT_EQ(KMKit::tableBgColor(), KMKit::colorWithHexString("#EEEEEEFF"));
    EXPECT_EQ(KMKit::yellowTextColor(), KMKit::colorWithHexString("#000301FF"));
    EXPECT_EQ(KMKit::greenTextColor(), KMKit::mainTextColor());
}

TEST_F(PaletteTest, TheApplicationFontFallsBackToTheSystemFontWhenMissing) {
    // The first lookup finds the registered font. After unregistering it, the same helper must
    // return the system font of the requested size.
    EXPECT_EQ(KMKit::normalFontWithSize(15), ui::Font::named("STHeitiSC-Light", 15));
    ui::Font::unregisterFont("STHeitiSC-Light");
    EXPECT_EQ(KMKit::normalFontWithSize(13), ui::Font::system(13));
}

}  // namespace
