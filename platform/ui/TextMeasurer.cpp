#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {
namespace {

constexpr double kEpsilon = 1e-9;

// One character decoded in place: its code and the bytes it takes.
struct Character {
    char32_t code;
    std::size_t length;
};

// Decodes the UTF-8 character at `at`; a malformed byte stands for itself so that measuring
// never fails.
Character decodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (at + length > text.size()) length = 1;
    char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return {lead, 1};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

bool isWide(char32_t c) {
    if (c < 0x1100) return false;   // Latin, Greek, Cyrillic and the like: the common case first
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3040 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool isBreakingSpace(char32_t c) { return c == ' ' || c == '\t'; }

std::shared_ptr<TextMeasurer>& installed() {
    static std::shared_ptr<TextMeasurer> measurer = std::make_shared<TextMeasurer>();
    return measurer;
}

// Greedy line filling for one paragraph (no line breaks inside), in place and in one decoding
// pass: each line is handed to `emit(begin, end, width)` as the byte range of the paragraph it
// covers ("\r" inside it counts as nothing) and the sum of its advances, added up in order.
template <class Emit>
class LineFiller {
public:
    LineFiller(const TextMeasurer& measurer, const Font& font, double maxWidth, Emit& emit)
        : measurer_(measurer), font_(font), maxWidth_(maxWidth), emit_(emit) {}

    void fill(std::string_view paragraph) {
        std::size_t i = 0;
        while (i < paragraph.size()) {
            const Character c = decodeAt(paragraph, i);
            if (c.code == '\r') {
                i += c.length;
                continue;
            }
            if (isBreakingSpace(c.code)) {
                const Glyph blank{i, c.length, measurer_.advance(c.code, font_)};
                if (lineEmpty_ && !started_) {
                    place(blank);   // leading blanks of a paragraph are content
                } else {
                    blanks_.push_back(blank);
                    blanksWidth_ += blank.advance;
                }
                i += c.length;
                continue;
            }
            // A word: one wide character, or a run of other characters up to a blank or a wide one.
            word_.clear();
            double wordWidth = 0;
            Character next = c;
            std::size_t at = i;
            for (;;) {
                if (next.code != '\r') {
                    word_.push_back({at, next.length, measurer_.advance(next.code, font_)});
                    wordWidth += word_.back().advance;
                }
                at += next.length;
                if (isWide(c.code) || at >= paragraph.size()) break;
                next = decodeAt(paragraph, at);
                if (next.code != '\r' && (isBreakingSpace(next.code) || isWide(next.code))) break;
            }
            placeWord(wordWidth);
            i = at;
        }
        emit_(lineBegin_, lineEnd_, width_);
    }

private:
    // A character placed or waiting to be: where it is, its bytes and its advance.
    struct Glyph {
        std::size_t at;
        std::size_t length;
        double advance;
    };

    void place(const Glyph& glyph) {
        if (lineEmpty_) lineBegin_ = glyph.at;
        lineEmpty_ = false;
        lineEnd_ = glyph.at + glyph.length;
        width_ += glyph.advance;
    }

    void breakLine(std::size_t at) {
        emit_(lineBegin_, lineEnd_, width_);
        lineBegin_ = lineEnd_ = at;
        lineEmpty_ = true;
        width_ = 0;
        blanks_.clear();
        blanksWidth_ = 0;
    }

    // Places the word in word_ after the blanks met since the last word: on this line when
    // both fit, else on the next; a word wider than a line is broken between its characters.
    void placeWord(double wordWidth) {
        started_ = true;
        if (!lineEmpty_ && width_ + blanksWidth_ + wordWidth > maxWidth_ + kEpsilon) breakLine(word_.front().at);
        for (const Glyph& blank : blanks_) place(blank);
        blanks_.clear();
        blanksWidth_ = 0;
        for (const Glyph& glyph : word_) {
            if (!lineEmpty_ && width_ + glyph.advance > maxWidth_ + kEpsilon) breakLine(glyph.at);
            place(glyph);
        }
    }

    const TextMeasurer& measurer_;
    const Font& font_;
    double maxWidth_;
    Emit& emit_;
    std::size_t lineBegin_ = 0;
    std::size_t lineEnd_ = 0;
    bool lineEmpty_ = true;
    double width_ = 0;
    std::vector<Glyph> blanks_;   // the blanks met since the last word, not yet placed
    double blanksWidth_ = 0;
    std::vector<Glyph> word_;     // the word being placed (its storage kept from word to word)
    bool started_ = false;
};

// Fills every paragraph of the text (split at "\n") into lines, handing each to `emit` as its
// byte range in the text and its width.
template <class Emit>
void fillParagraphs(const TextMeasurer& measurer, std::string_view text, const Font& font, double maxWidth, Emit emit) {
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        auto emitLine = [&](std::size_t from, std::size_t to, double width) { emit(begin + from, begin + to, width); };
        LineFiller<decltype(emitLine)>(measurer, font, maxWidth, emitLine).fill(text.substr(begin, end - begin));
        if (end == text.size()) return;
        begin = end + 1;
    }
}

}  // namespace

TextMeasurer& TextMeasurer::shared() { return *installed(); }

void TextMeasurer::setShared(std::shared_ptr<TextMeasurer> measurer) {
    installed() = measurer ? std::move(measurer) : std::make_shared<TextMeasurer>();
}

double TextMeasurer::advance(char32_t character, const Font& font) const {
    if (character == '\n' || character == '\r') return 0;
    return isWide(character) ? font.pointSize : font.pointSize / 2;
}

double TextMeasurer::lineHeight(const Font& font) const { return font.pointSize * 1.2; }

Size TextMeasurer::oneLineSize(std::string_view text, const Font& font) const {
    if (text.empty()) return {};
    double width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Character c = decodeAt(text, i);
        width += advance(c.code, font);
        i += c.length;
    }
    return {width, lineHeight(font)};
}

TextLines TextMeasurer::wrappedLines(std::string_view text, const Font& font, double maxWidth) const {
    TextLines lines;
    fillParagraphs(*this, text, font, maxWidth, [&](std::size_t begin, std::size_t end, double) { lines.append(begin, end); });
    return lines;
}

Size TextMeasurer::wrappedSize(std::string_view text, const Font& font, double maxWidth, double maxHeight,
                               double lineSpacing) const {
    if (text.empty()) return {};
    const double lh = lineHeight(font);
    const double fitting = std::floor((maxHeight + lineSpacing + kEpsilon) / (lh + lineSpacing));
    std::size_t count = 0;
    double width = 0;
    double firstWidth = 0;
    fillParagraphs(*this, text, font, maxWidth, [&](std::size_t, std::size_t, double lineWidth) {
        if (count == 0) firstWidth = lineWidth;
        if (!(static_cast<double>(count) >= fitting)) width = std::max(width, lineWidth);   // the lines that fit
        ++count;
    });
    if (fitting < static_cast<double>(count)) {
        count = std::max<std::size_t>(1, static_cast<std::size_t>(std::max(0.0, fitting)));
        if (fitting < 1) width = firstWidth;
    }
    return {width, count * lh + (count - 1) * lineSpacing};
}

}  // namespace ui
