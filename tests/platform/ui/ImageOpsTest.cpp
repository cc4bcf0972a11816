/*
 * Tests the image helpers: redrawing any orientation upright, decoding JPEG with its EXIF
 * orientation and PNG through one call, and refusing bytes that are no picture or claim huge
 * dimensions. They also cover fitting the longer side to the photo size, averaging pixels when
 * shrinking, and drawing under an affine transform. Two kinds of picture are used. A lettered 3 ×
 * 2 bitmap can be read back as letters to show where each stored pixel ended up. Block pictures
 * come from test support, and blockAt names the block a point falls in. No test shares state with
 * another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/ImageOps.h"
#include "tests/support/Pictures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using testsupport::Block;
using testsupport::blockAt;
using testsupport::blockPicture;
using ui::ImageOrientation;

// 3 × 2 stored pixels named A to F, row by row: "ABC/DEF". Each letter is its own grey.
ui::ImagePtr lettered(ImageOrientation orientation) {
    // Each letter's character code is its grey value, so reading back the red byte gives the
    // letter again.
    std::vector<std::uint8_t> rgba;
    for (char letter : std::string("ABCDEF")) {
        const auto grey = static_cast<std::uint8_t>(letter);
        rgba.insert(rgba.end(), {grey, grey, grey, 255});
    }
    // Scale 1; the stored pixels are always "ABC/DEF", and only the orientation tag differs from
    // case to case.
    return ui::Image::withPixels(3, 2, std::move(rgba), 1, orientation);
}

// The rows of an upright bitmap as letters, separated by '/'.
std::string letters(const ui::Image& image) {
    std::string out;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        if (y > 0) out += '/';
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // Reads the red byte of each 4-byte RGBA pixel, walking rows in stored order.
            out += static_cast<char>(image.pixels()[(static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4]);
        }
    }
    return out;
}

class ImageOpsTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(ImageOpsTest, EveryOrientationIsRedrawnUpright) {
    struct Case { const char* name; ImageOrientation orientation; const char* shown; };
    // Example for Right: the stored left column, A over D, becomes the top row read right to left,
    // "DA". The turned cases come out 2 wide and 3 tall.
    const Case cases[] = {
        {"up", ImageOrientation::Up, "ABC/DEF"},
        {"up mirrored: flipped left to right", ImageOrientation::UpMirrored, "CBA/FED"},
        {"down: half a turn", ImageOrientation::Down, "FED/CBA"},
        {"down mirrored: flipped top to bottom", ImageOrientation::DownMirrored, "DEF/ABC"},
        {"left: a quarter counter-clockwise", ImageOrientation::Left, "CF/BE/AD"},
        {"right: a quarter clockwise", ImageOrientation::Right, "DA/EB/FC"},
        {"left mirrored: flipped, then a quarter counter-clockwise", ImageOrientation::LeftMirrored, "AD/BE/CF"},
        {"right mirrored: flipped, then a quarter clockwise", ImageOrientation::RightMirrored, "FC/EB/DA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto upright = ui::normalizedImage(lettered(c.orientation));
        ASSERT_TRUE(upright);
        // The tag is applied to the pixels, so the result is marked Up.
        EXPECT_EQ(upright->orientation(), ImageOrientation::Up);
        EXPECT_EQ(letters(*upright), c.shown);
        // This holds for the turned cases only if the tagged image's size() already reports the
        // turned shape.
        EXPECT_EQ(upright->size(), lettered(c.orientation)->size()) << "the shown size stays";
    }
}

TEST_F(ImageOpsTest, JpegTakesItsExifOrientationAndOtherFormatsDecodeThroughTheSameCall) {
    // A picture of 16-pixel blocks, 48 × 32, so JPEG noise cannot move a block.
    const auto picture = blockPicture(48, 32, 16);
    struct Case { const char* name; std::string bytes; ImageOrientation orientation; };
    // EXIF values 1, 6, 3, 8 and 5 map to Up, Right, Down, Left and LeftMirrored. A value outside
    // the EXIF range, such as 42, falls back to Up. The bool picks the byte order of the EXIF
    // data.
    const Case cases[] = {
        {"jpeg, no turn, little-endian", testsupport::jpegWithExifOrientation(*picture, 1, false), ImageOrientation::Up},
        {"jpeg, turned right, little-endian", testsupport::jpegWithExifOrientation(*picture, 6, false), ImageOrientation::Right},
        {"jpeg, turned right, big-endian", testsupport::jpegWithExifOrientation(*picture, 6, true), ImageOrientation::Right},
        {"jpeg, turned left", testsupport::jpegWithExifOrientation(*picture, 8, true), ImageOrientation::Left},
        {"jpeg, half a turn", testsupport::jpegWithExifOrientation(*picture, 3, false), ImageOrientation::Down},
        {"jpeg, transposed", testsupport::jpegWithExifOrientation(*picture, 5, false), ImageOrientation::LeftMirrored},
        {"jpeg, unknown tag value", testsupport::jpegWithExifOrientation(*picture, 42, false), ImageOrientation::Up},
        {"png", testsupport::pngOf(*picture), ImageOrientation::Up},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = ui::decodeImage(c.bytes);
        ASSERT_TRUE(decoded);
        // The stored 48 × 32 stays even for turned tags: decoding records the orientation and does
        // not rotate the pixels.
        EXPECT_EQ(decoded->pixelWidth(), 48);
        EXPECT_EQ(decoded->pixelHeight(), 32);
        EXPECT_EQ(decoded->orientation(), c.orientation);
        // The stored pixels are the picture's, whatever the tag says about showing them.
        EXPECT_EQ(blockAt(*decoded, 8, 8), (Block{0, 0}));
        EXPECT_EQ(blockAt(*decoded, 40, 24), (Block{2, 1}));
    }
}

TEST_F(ImageOpsTest, WhatIsNoPictureOrTooLargeDecodesToNothing) {
    auto jpeg = testsupport::jpegWithExifOrientation(*blockPicture(16, 16, 8), 1, false);
    // The frame header's height and width (after marker, length and precision) made 60000 × 60000.
    const auto frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    std::string huge = jpeg;
    // Past the marker, two length bytes and one precision byte come the height at offset 5 and the
    // width at offset 7, each two bytes, big-endian as JPEG stores them.
    for (std::size_t i : {frame + 5, frame + 7}) {
        huge[i] = static_cast<char>(0xEA);
        huge[i + 1] = static_cast<char>(0x60);
    }
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"empty", ""},
        {"text", "<html>not found</html>"},
        {"cut-off jpeg", jpeg.substr(0, jpeg.size() / 3)},
        {"cut-off png", testsupport::pngOf(*blockPicture(16, 16, 8)).substr(0, 40)},
        {"jpeg claiming 60000 × 60000", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must give null, not a blank or partial image. At the claimed size a decode
        // would need 60000 × 60000 × 4 ≈ 14.4 billion bytes.
        EXPECT_EQ(ui::decodeImage(c.bytes), nullptr);
    }
}

TEST_F(ImageOpsTest, TheLongerSideBecomes640KeepingTheShape) {
    struct Case { const char* name; ui::Size size; ui::Size expected; };
    // The factor is 640 over the longer side: 3000 × 4000 scales by 640 / 4000 = 0.16 to 480 ×
    // 640. Smaller pictures are enlarged the same way. A zero side gives 0 × 0.
    const Case cases[] = {
        {"tall camera photo", {3000, 4000}, {480, 640}},
        {"wide camera photo", {4000, 3000}, {640, 480}},
        {"small photo is enlarged", {320, 240}, {640, 480}},
        {"square", {320, 320}, {640, 640}},
        {"already 640", {640, 480}, {640, 480}},
        {"empty", {0, 480}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::sizeWithLongestSide(c.size, ui::kPhotoLongestSide), c.expected);
    }
}

TEST_F(ImageOpsTest, APhotoIsRedrawnAt640PixelsUprightAtScaleOne) {
    // 30 × 40 points stored at scale 2 and turned right: 80 × 60 stored pixels.
    const auto stored = blockPicture(60, 80, 20, true)->withOrientation(2, ImageOrientation::Right);
    // The upright shape is portrait, so its longer side becomes 640 and the other becomes 480.
    // Scale drops to 1, so points and pixels match.
    const auto redrawn = ui::imageWithLongestSide(*stored);
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(redrawn->pixelWidth(), 480);
    EXPECT_EQ(redrawn->pixelHeight(), 640);
    EXPECT_EQ(redrawn->scale(), 1);
    EXPECT_EQ(redrawn->orientation(), ImageOrientation::Up);
    // Each 20-pixel block of the upright picture is 160 pixels now.
    EXPECT_EQ(blockAt(*redrawn, 80, 80), (Block{0, 0}));
    EXPECT_EQ(blockAt(*redrawn, 400, 560), (Block{2, 3}));

    // A 0 × 0 picture has no longer side to scale, and null is expected.
    EXPECT_EQ(ui::imageWithLongestSide(*ui::Image::withColor(ui::Color::redColor(), {0, 0})), nullptr);
}

TEST_F(ImageOpsTest, ShrinkingAveragesThePixelsItCovers) {
    // Black and white stripes one pixel wide: skipping pixels would give black or white.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Odd columns are white and even ones black.
            const std::uint8_t v = x % 2 ? 255 : 0;
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    // Going from 16 to 2 means each output pixel covers 8 × 8 source pixels: four white columns
    // and four black ones, which average to 127.5.
    const auto reduced = ui::resampledImage(*ui::Image::withPixels(16, 16, rgba), 2, 2);
    ASSERT_TRUE(reduced);
    // The tolerance of 8 allows for rounding, while a pixel-skipping resize would give 0 or 255.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(reduced->pixels()[i * 4], 128, 8) << "pixel " << i;
}

TEST_F(ImageOpsTest, DrawingUnderATransformLeavesUncoveredAreasTransparent) {
    const auto picture = blockPicture(40, 20, 10);   // 4 × 2 blocks
    // An expected value of nullopt means blockAt finds no block there: that area was left
    // transparent.
    struct Probe { int x; int y; std::optional<Block> expected; };
    struct Case { const char* name; ui::AffineTransform transform; int width; int height; std::vector<Probe> probes; };
    const Case cases[] = {
        {"moved right by 20", ui::AffineTransform::translation(20, 0), 60, 20,
         {{5, 5, std::nullopt}, {25, 5, Block{0, 0}}, {55, 15, Block{3, 1}}}},
        {"doubled", ui::AffineTransform::scale(2, 2), 80, 40, {{5, 5, Block{0, 0}}, {75, 35, Block{3, 1}}}},
        // A quarter clockwise about the origin, then moved back into view: the picture's top
        // edge ends at the right, its left edge at the top.
        {"quarter turn", ui::AffineTransform::rotation(M_PI / 2).concat(ui::AffineTransform::translation(20, 0)), 30, 40,
         {{15, 5, Block{0, 0}}, {5, 5, Block{0, 1}}, {15, 35, Block{3, 0}}, {25, 20, std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawn = ui::drawnImage(*picture, c.width, c.height, c.transform);
        ASSERT_TRUE(drawn);
        ASSERT_EQ(drawn->pixelWidth(), c.width);
        ASSERT_EQ(drawn->pixelHeight(), c.height);
        for (const auto& probe : c.probes) {
            // The message names the block that was actually found, to make a failing probe
            // readable.
            EXPECT_EQ(blockAt(*drawn, probe.x, probe.y), probe.expected)
                << "at " << probe.x << "," << probe.y << ": " << testsupport::describe(blockAt(*drawn, probe.x, probe.y));
        }
    }
    // A zero width gives null rather than an empty image; {} is the default transform.
    EXPECT_EQ(ui::drawnImage(*picture, 0, 10, {}), nullptr);
}

}  // namespace
