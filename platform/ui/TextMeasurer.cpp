#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double kEpsilon = 1e-9;

// One decoded character and the bytes it takes in the UTF-8 text.
struct Character {
    char32_t code;
    std::string_view bytes;
};

// Decodes UTF-8; a malformed byte stands for itself so that measuring never fails.
std::vector<Character> decode(std::string_view text) {
    std::vector<Character> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        if (i + length > text.size()) length = 1;
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                length = 1;
                code = lead;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back({code, text.substr(i, length)});
        i += length;
    }
    return out;
}

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3040 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

std::shared_ptr<TextMeasurer>& installed() {
    static std::shared_ptr<TextMeasurer> measurer = std::make_shared<TextMeasurer>();
    return measurer;
}

// Greedy line filling for one paragraph (no line breaks inside).
class LineFiller {
public:
    LineFiller(const TextMeasurer& measurer, const Font& font, double maxWidth, std::vector<std::string>& lines)
        : measurer_(measurer), font_(font), maxWidth_(maxWidth), lines_(lines) {}

    void fill(const std::vector<Character>& characters) {
        std::size_t i = 0;
        while (i < characters.size()) {
            if (isSpace(characters[i].code)) {
                if (line_.empty() && !started_) {
                    place(characters[i]);   // leading blanks of a paragraph are content
                } else {
                    pending_.push_back(characters[i]);
                }
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            if (!isWide(characters[i].code)) {
                while (end < characters.size() && !isSpace(characters[end].code) && !isWide(characters[end].code)) ++end;
            }
            placeWord(characters, i, end);
            i = end;
        }
        lines_.push_back(line_);
    }

private:
    double widthOf(const std::vector<Character>& characters, std::size_t from, std::size_t to) const {
        double width = 0;
        for (std::size_t k = from; k < to; ++k) width += measurer_.advance(characters[k].code, font_);
        return width;
    }

    void place(const Character& character) {
        line_ += character.bytes;
        width_ += measurer_.advance(character.code, font_);
    }

    void breakLine() {
        lines_.push_back(line_);
        line_.clear();
        width_ = 0;
        pending_.clear();
    }

    void placeWord(const std::vector<Character>& characters, std::size_t from, std::size_t to) {
        started_ = true;
        double spaces = 0;
        for (const Character& c : pending_) spaces += measurer_.advance(c.code, font_);
        const double word = widthOf(characters, from, to);
        if (!line_.empty() && width_ + spaces + word > maxWidth_ + kEpsilon) breakLine();
        for (const Character& c : pending_) place(c);
        pending_.clear();
        for (std::size_t k = from; k < to; ++k) {
            const double advance = measurer_.advance(characters[k].code, font_);
            if (!line_.empty() && width_ + advance > maxWidth_ + kEpsilon) breakLine();
            place(characters[k]);
        }
    }

    const TextMeasurer& measurer_;
    const Font& font_;
    double maxWidth_;
    std::vector<std::string>& lines_;
    std::string line_;
    double width_ = 0;
    std::vector<Character> pending_;
    bool started_ = false;
};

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
    for (const Character& c : decode(text)) width += advance(c.code, font);
    return {width, lineHeight(font)};
}

std::vector<std::string> TextMeasurer::wrappedLines(std::string_view text, const Font& font, double maxWidth) const {
    std::vector<std::string> lines;
    std::vector<Character> paragraph;
    for (const Character& c : decode(text)) {
        if (c.code == '\n') {
            LineFiller(*this, font, maxWidth, lines).fill(paragraph);
            paragraph.clear();
        } else if (c.code != '\r') {
            paragraph.push_back(c);
        }
    }
    LineFiller(*this, font, maxWidth, lines).fill(paragraph);
    return lines;
}

Size TextMeasurer::wrappedSize(std::string_view text, const Font& font, double maxWidth, double maxHeight,
                               double lineSpacing) const {
    if (text.empty()) return {};
    const std::vector<std::string> lines = wrappedLines(text, font, maxWidth);
    const double lh = lineHeight(font);
    const double fitting = std::floor((maxHeight + lineSpacing + kEpsilon) / (lh + lineSpacing));
    std::size_t count = lines.size();
    if (fitting < static_cast<double>(count)) count = std::max<std::size_t>(1, static_cast<std::size_t>(std::max(0.0, fitting)));
    double width = 0;
    for (std::size_t i = 0; i < count; ++i) width = std::max(width, oneLineSize(lines[i], font).width);
    return {width, count * lh + (count - 1) * lineSpacing};
}

}  // namespace ui
