#pragma once

#include <memory>
#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextLines.h"

namespace ui {

// Measures text for layout. The default measurer is deterministic so layout arithmetic can be
// tested exactly: a wide character (CJK ideographs, kana, hangul, full-width forms) advances by
// the font size, every other character by half the font size; a line is 1.2 × the font size
// high. Bold changes nothing. A real font-metrics measurer can replace it with setShared().
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    static TextMeasurer& shared();
    // nullptr restores the default measurer.
    static void setShared(std::shared_ptr<TextMeasurer> measurer);

    virtual double advance(char32_t character, const Font& font) const;
    virtual double lineHeight(const Font& font) const;

    // Width of the text on one line (line breaks count as nothing) and one line's height;
    // {0, 0} for empty text.
    virtual Size oneLineSize(std::string_view text, const Font& font) const;
    // The text broken into lines no wider than maxWidth: at "\n", after spaces between words,
    // and between any two wide characters; a word wider than the line is broken between
    // characters. Spaces at a break are dropped. The lines are where each lies in `text`.
    virtual TextLines wrappedLines(std::string_view text, const Font& font, double maxWidth) const;
    // Size of the wrapped text: the widest line by the lines that fit in maxHeight (at least
    // one line); {0, 0} for empty text. `lineSpacing` is added between lines.
    virtual Size wrappedSize(std::string_view text, const Font& font, double maxWidth, double maxHeight,
                             double lineSpacing = 0) const;
};

}  // namespace ui
