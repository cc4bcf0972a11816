/*
 * Tests how text is measured, wrapped and sized in labels, how attributed runs are split, how
 * fonts and named images are looked up, how bitmap images get their point size, and how a view's
 * drawing is recorded. The fixture gives every test a TaskEnvironment and the process-wide
 * TextMeasurer. The measurement tests rely on one font metric: a wide character advances by the
 * font size, any other by half of it, and a line is 1.2 times the size high.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Bundle.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::Font;
using ui::Size;

class TextAndImageTest : public ::testing::Test {
protected:
    // Besides running the test, its home() directory holds the image manifest that
    // NamedImagesComeFromTheManifest writes.
    testsupport::TaskEnvironment env;
    const ui::TextMeasurer& measurer = ui::TextMeasurer::shared();
};

TEST_F(TextAndImageTest, WideCharactersAdvanceByTheFontSizeOthersByHalf) {
    // Three CJK characters at 15 each plus three dots at 7.5 each give 67.5. The height is 1.2 ×
    // 15 = 18.
    EXPECT_EQ(measurer.oneLineSize("加载中...", Font::system(15)), (Size{3 * 15 + 3 * 7.5, 18}));
    // The full-width A at 10 plus B at 5 gives 15, and the height is 12.
    EXPECT_EQ(measurer.oneLineSize("ＡB", Font::boldSystem(10)), (Size{15, 12})) << "full-width forms are wide";
    // Empty text has no line, so its height is also zero.
    EXPECT_EQ(measurer.oneLineSize("", Font::system(15)), (Size{0, 0}));
}

TEST_F(TextAndImageTest, WrappingBreaksBetweenWordsAndBetweenWideCharacters) {
    const Font font = Font::system(10);   // 5 per latin character, 10 per CJK, lines 12 high
    struct Case {
        const char* name;
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    // Worked widths at 5 per latin and 10 per CJK: at width 25 two CJK characters (20) fit but
    // three (30) do not. In "mixed", "ab一" is exactly 20, so "二" goes to the next line.
    const Case cases[] = {
        {"fits", "ab cd", 100, {"ab cd"}},
        {"breaks at the space", "ab cd", 20, {"ab", "cd"}},
        {"long word is cut", "abcdefgh", 20, {"abcd", "efgh"}},
        {"CJK breaks anywhere", "一二三四五", 25, {"一二", "三四", "五"}},
        {"mixed", "ab一二", 20, {"ab一", "二"}},
        {"line breaks", "a\n\nb", 100, {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // strings() is given the text again, so each line is read back from that text.
        EXPECT_EQ(measurer.wrappedLines(c.text, font, c.width).strings(c.text), c.lines);
    }
    // Five CJK characters at width 25 make three lines of at most 20 wide, and 3 × 12 = 36 high.
    EXPECT_EQ(measurer.wrappedSize("一二三四五", font, 25, 2000), (Size{20, 36}));
    // A height limit of 30 holds two 12-high lines (24) but not three (36).
    EXPECT_EQ(measurer.wrappedSize("一二三四五", font, 25, 30), (Size{20, 24})) << "only whole lines that fit";
    EXPECT_EQ(measurer.wrappedSize("一二三四五", font, 25, 5), (Size{20, 12})) << "at least one line";
    // The fifth argument adds 4 between lines: 3 × 12 + 2 × 4 = 44.
    EXPECT_EQ(measurer.wrappedSize("一二三四五", font, 25, 2000, 4), (Size{20, 44})) << "line spacing between lines";
}

TEST_F(TextAndImageTest, WrappedLinesAreThePiecesOfTheTextTheyAlwaysWere) {
    const Font font = Font::system(10);   // 5 per latin character, 10 per CJK
    struct Case {
        const char* name;
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    // At width 60 a line holds twelve latin characters, so the address is cut every twelve. CR LF
    // counts as one break. An invalid byte counts as one narrow character, so "ab\xff" is 15 wide.
    const Case cases[] = {
        {"CJK with punctuation", "洗车订单已完成，谢谢您的耐心等待。", 45, {"洗车订单", "已完成，", "谢谢您的", "耐心等待", "。"}},
        {"emoji inside and beside words", "好的👍👍 thanks🚗🚗🚗 ok", 30, {"好的👍👍", "thanks", "🚗🚗🚗 ok"}},
        {"a long address is cut", "https://m.kamuro.cn/appv2/#act=order_list&km=1", 60,
         {"https://m.ka", "muro.cn/appv", "2/#act=order", "_list&km=1"}},
        {"line breaks, an empty line and CR LF", "第一行\n\nsecond line here\r\nthird", 40,
         {"第一行", "", "second", "line", "here", "third"}},
        {"only the first leading blank is content", "   indented text goes on", 40, {" ", "indented", "text", "goes on"}},
        {"blanks at a break are dropped", "ab    cd    ef", 20, {"ab", "cd", "ef"}},
        {"mixed scripts", "order 1234 已完成，thanks!", 35, {"order", "1234 已", "完成，", "thanks!"}},
        {"tabs are blanks", "a\tb\tc d", 10, {"a", "b", "c", "d"}},
        {"malformed bytes count as characters", "ab\xff\xfe cd", 15, {"ab\xff", "\xfe", "cd"}},
        {"wide characters between blanks", "一 二 三 四", 25, {"一 二", "三 四"}},
        {"CR inside a word", "ab\rcd ef", 20, {"abcd", "ef"}},
        {"no room: a character a line", "abc一", 0, {"a", "b", "c", "一"}},
        {"empty text", "", 40, {""}},
        {"a line break alone", "\n", 40, {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::TextLines lines = measurer.wrappedLines(c.text, font, c.width);
        EXPECT_EQ(lines.strings(c.text), c.lines);
        ASSERT_EQ(lines.size(), c.lines.size());
        // Checks that reading each line by index gives the same pieces as strings().
        for (std::size_t index = 0; index < lines.size(); ++index) EXPECT_EQ(lines.line(c.text, index), c.lines[index]);
    }
}

TEST_F(TextAndImageTest, LabelSizesToItsTextRoundedUp) {
    auto label = ui::make<ui::Label>();
    label->font = Font::system(17);
    // At size 17 a latin character is 8.5 wide and a line is 20.4 high.
    label->setText("abc");   // 25.5 × 20.4
    EXPECT_EQ(label->sizeThatFits({}), (Size{26, 21}));

    // Zero lines means no line limit. At width 40 two CJK characters (34) fit, so five make three
    // lines: 3 × 20.4 = 61.2, rounded up to 62.
    label->numberOfLines = 0;
    label->setText("一二三四五");
    EXPECT_EQ(label->sizeThatFits({40, 0}), (Size{34, 62}));
    // With two lines the height is 40.8, which rounds up to 41.
    label->numberOfLines = 2;
    EXPECT_EQ(label->sizeThatFits({40, 0}), (Size{34, 41}));

    // Without a width limit all five characters fit on one line: 5 × 17 = 85.
    label->sizeToFit();
    EXPECT_EQ(label->bounds().size, (Size{85, 21})) << "no width limit: one line";
    EXPECT_FALSE(label->userInteractionEnabled);
}

TEST_F(TextAndImageTest, AttributedTextRangesCountUtf16Units) {
    ui::AttributedString text("一😀b");   // 1 + 2 + 1 UTF-16 units
    EXPECT_EQ(text.length(), 4u);
    ui::TextAttributes red;
    red.color = ui::Color::redColor();
    ui::TextAttributes underlined;
    underlined.underline = ui::UnderlineStyle::Single;
    // Red covers units 1–2, the emoji. Underline covers units 2–3 after clamping to the length of
    // 4. This gives four runs: [0] plain, [1] red, [2] red and underlined, [3] underlined only.
    text.addAttributes(red, 1, 2);
    text.addAttributes(underlined, 2, 10);   // clamped to the end
    const auto runs = text.runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].length, 1u);
    EXPECT_FALSE(runs[0].attributes.color);
    EXPECT_EQ(runs[1].attributes.color, ui::Color::redColor());
    EXPECT_FALSE(runs[1].attributes.underline);
    EXPECT_EQ(runs[2].attributes.color, ui::Color::redColor());
    EXPECT_EQ(runs[2].attributes.underline, ui::UnderlineStyle::Single);
    EXPECT_EQ(runs[3].location, 3u);
    EXPECT_FALSE(runs[3].attributes.color);

    auto label = ui::make<ui::Label>();
    ui::TextAttributes big;
    big.font = Font::system(20);
    // Runs without a font use the label's font. "ab" at 20 is 20 wide and 24 high, and "cd" at 10
    // is 10 wide. Together they are 30 wide, and the height is that of the tallest run.
    ui::AttributedString mixed("ab", big);
    mixed.append(ui::AttributedString("cd"));
    label->font = Font::system(10);
    label->setAttributedText(mixed);
    EXPECT_EQ(label->text(), "abcd");
    EXPECT_EQ(label->sizeThatFits({}), (Size{30, 24})) << "each run in its own font";
}

TEST_F(TextAndImageTest, NamedFontsMayBeMissing) {
    EXPECT_TRUE(Font::named("STHeitiSC-Light", 15));
    EXPECT_FALSE(Font::named("NoSuchFont", 15));
    // Unregistering removes the name, so a later lookup finds nothing.
    Font::unregisterFont("STHeitiSC-Light");
    EXPECT_FALSE(Font::named("STHeitiSC-Light", 15));
}

TEST_F(TextAndImageTest, NamedImagesComeFromTheManifest) {
    const auto directory = env.home() / "resources";
    std::filesystem::create_directories(directory);
    // Entries map a name to [width, height]. An entry that is not a list, or has only one number,
    // does not give an image.
    std::ofstream(directory / "images.json") << R"({"IconPopback": [12, 21], "broken": "x", "short": [1]})";
    // Lookups read the manifest from this directory, so it must be set before Image::named is
    // called.
    base::Bundle::main().resourceDirectory = directory.string();

    auto icon = ui::Image::named("IconPopback");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), (Size{12, 21}));
    EXPECT_EQ(icon->name(), "IconPopback");
    EXPECT_EQ(ui::Image::named("missing"), nullptr);
    EXPECT_EQ(ui::Image::named("broken"), nullptr);
    EXPECT_EQ(ui::Image::named("short"), nullptr);
    ASSERT_TRUE(ui::Image::named("IconPopback.png"));
    EXPECT_EQ(ui::Image::named("IconPopback.png")->name(), "IconPopback") << "the file name finds the resource";
    // A bare suffix with no base name finds nothing.
    EXPECT_EQ(ui::Image::named(".png"), nullptr);
    // An image registered in memory under a name with the suffix is found before the suffix is
    // stripped.
    ui::Image::registerNamed("logo.png", {5, 5});
    EXPECT_EQ(ui::Image::named("logo.png")->name(), "logo.png") << "a resource named with the suffix is found first";

    ui::Image::registerNamed("generated", {3, 4});
    EXPECT_EQ(ui::Image::named("generated")->size(), (Size{3, 4}));
}

TEST_F(TextAndImageTest, BitmapsKnowTheirPointSizeFromScaleAndOrientation) {
    std::vector<std::uint8_t> pixels(40 * 20 * 4, 255);
    // At scale 2 the 40 × 20 pixels are 20 × 10 points. The Right orientation swaps these to 10 ×
    // 20.
    auto photo = ui::Image::withPixels(40, 20, pixels, 2, ui::ImageOrientation::Right);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), (Size{10, 20}));
    // Seven bytes cannot fill 40 × 20 RGBA pixels (3200 bytes), so no image is made.
    EXPECT_EQ(ui::Image::withPixels(40, 20, std::vector<std::uint8_t>(7)), nullptr);

    auto stretched = photo->stretchable({5, 5, 5, 5});
    EXPECT_TRUE(stretched->isStretchable());
    EXPECT_FALSE(photo->isStretchable());
    EXPECT_EQ(stretched->pixels(), photo->pixels());

    // Copies with other caps, scale or orientation share the pixels instead of copying them.
    auto turned = photo->withOrientation(1, ui::ImageOrientation::Up);
    EXPECT_EQ(turned->size(), (Size{40, 20}));
    // Comparing the data pointers shows that the buffer is shared, not just equal.
    for (const auto& copy : {stretched, turned}) EXPECT_EQ(copy->pixels().data(), photo->pixels().data());

    auto dot = ui::Image::withColor(ui::Color::redColor(), {2, 2});
    EXPECT_EQ(dot->color(), ui::Color::redColor());
    EXPECT_EQ(dot->size(), (Size{2, 2}));
}

// Draws a ring and a pie, as progress views do.
class RingView : public ui::View {
public:
    // The setters change the canvas state that later ops record. Only the stroke, save, clip,
    // fill, restore and text calls become ops, six in all.
    void drawRect(ui::Canvas& canvas) override {
        canvas.setLineWidth(5);
        canvas.setLineCap(ui::LineCap::Round);
        canvas.setStrokeColor(ui::Color::white(1, 0.2));
        canvas.strokeArc(canvas.bounds().center(), 20, 0, 6.28, false);
        canvas.saveState();
        canvas.clipToSector(canvas.bounds().center(), 22, -1.57, 0, false);
        canvas.setFillColor(ui::Color::redColor());
        // A 50 × 50 bounds inset by 2 on each side gives {2, 2, 46, 46}.
        canvas.fillEllipse(canvas.bounds().inset(2, 2));
        canvas.restoreState();
        // This is drawn after restoreState, so it carries the line width that was set before the
        // save.
        canvas.drawText("50%", canvas.bounds(), Font::system(12), ui::Color::blackColor(), ui::TextAlignment::Center);
    }
};

TEST_F(TextAndImageTest, DrawingIsRecordedForTests) {
    auto ring = ui::make<RingView>();
    ring->setFrame({0, 0, 50, 50});
    const auto canvas = ring->render();
    const auto& ops = canvas.ops();
    ASSERT_EQ(ops.size(), 6u);
    EXPECT_EQ(ops[0].kind, ui::CanvasOp::Kind::StrokeArc);
    EXPECT_EQ(ops[0].lineWidth, 5);
    EXPECT_EQ(ops[0].lineCap, ui::LineCap::Round);
    EXPECT_EQ(ops[0].color.alpha, 0.2);
    EXPECT_EQ(ops[2].kind, ui::CanvasOp::Kind::ClipSector);
    EXPECT_EQ(ops[3].kind, ui::CanvasOp::Kind::FillEllipse);
    EXPECT_EQ(ops[3].rect, (ui::Rect{2, 2, 46, 46}));
    EXPECT_EQ(ops[5].text, "50%");
    // The text op is the sixth one, after save and restore took indexes 1 and 4.
    EXPECT_EQ(ops[5].lineWidth, 5) << "restored state keeps the line width saved";
}

}  // namespace
