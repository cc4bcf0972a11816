/*
 * Turns a small subset of HTML into shown text plus link ranges, and maps touches and link
 * positions back onto the wrapped lines of the shared TextMeasurer. parseHTML repairs the UTF-8
 * and decodes entities. It turns <br> into newlines, drops other tags and collects <a href> ranges
 * in bytes, converting them to UTF-16 units at the end. setText keeps the source and hands only
 * the text to Label. placedLines rebuilds the wrapped lines with their byte offsets in text();
 * linkAt and frameOfLinkStart walk those lines one character at a time, summing widths. drawRect
 * adds link colour, underline and spacing at draw time, and lineSpacing is nonzero only while
 * links exist.
 */
#include "platform/ui/HTMLLabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/base/Text.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextMeasurer.h"

namespace ui {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

std::string encodeUtf8(char32_t code) {
    // Surrogate halves, values above U+10FFFF and NUL all become U+FFFD, so a numeric entity never
    // yields ill-formed UTF-8 or an embedded zero byte; "&#0;" shows as U+FFFD.
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF || code == 0) code = kReplacementCharacter;
    std::string out;
    // The byte count follows the range; U+00E9 takes the two-byte branch: 0xC0|(0xE9>>6) = 0xC3,
    // then 0x80|0x29 = 0xA9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    // Bytes go through unsigned char, as std::tolower requires, so bytes above 127 are not passed
    // as negative values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The entity at `at` ("&...;") decoded, with the bytes it takes; none when it is not one we know.
std::optional<std::pair<std::string, std::size_t>> entityAt(std::string_view html, std::size_t at) {
    // At most 10 bytes may lie between '&' and ';', so a stray '&' does not swallow text up to
    // some distant semicolon; "&#x10FFFF;" is within the limit.
    constexpr std::size_t kLongestEntity = 10;
    const std::size_t end = html.find(';', at);
    if (end == std::string_view::npos || end - at > kLongestEntity) return std::nullopt;
    const std::string_view name = html.substr(at + 1, end - at - 1);
    // Counts from '&' through ';', which is how far the caller skips.
    const std::size_t length = end - at + 1;
    // "#" alone or "#x" with no digits is rejected by the empty-digits check below, leaving the
    // text as it is.
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return std::nullopt;
        char32_t code = 0;
        for (const char c : digits) {
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : hex && std::isxdigit(static_cast<unsigned char>(c))
                                  ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                  : -1;
            if (digit < 0) return std::nullopt;
            // Clamping stops overflow on long digit runs; a clamped value lies beyond U+10FFFF, so
            // "&#99999999;" becomes U+FFFD in encodeUtf8.
            code = std::min<char32_t>(code * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
        }
        return std::pair{encodeUtf8(code), length};
    }
    // Names are compared exactly, so "&AMP;" stays literal text.
    static const std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\u00A0"},
    };
    for (const auto& [entity, text] : kNamed) {
        if (name == entity) return std::pair{std::string(text), length};
    }
    return std::nullopt;
}

// Used for href values; unknown entities and a bare '&' are copied byte for byte.
std::string decodeEntities(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            if (auto entity = entityAt(text, i)) {
                out += entity->first;
                i += entity->second;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// The value of the href attribute inside a tag's attribute text, quoted or not.
std::optional<std::string> hrefIn(std::string_view attributes) {
    // Matching runs on a lowercased copy so "HREF" is found; lowercasing keeps the length, so
    // positions also index `attributes`, from which the value is taken with its case kept.
    const std::string lower = lowercase(attributes);
    for (std::size_t at = lower.find("href"); at != std::string::npos; at = lower.find("href", at + 4)) {
        // "href" must follow whitespace, so "data-href" is passed over and the search goes on.
        if (at > 0 && !std::isspace(static_cast<unsigned char>(lower[at - 1]))) continue;
        std::size_t i = at + 4;
        while (i < lower.size() && std::isspace(static_cast<unsigned char>(lower[i]))) ++i;
        if (i >= lower.size() || lower[i] != '=') continue;
        ++i;
        while (i < lower.size() && std::isspace(static_cast<unsigned char>(lower[i]))) ++i;
        // "href=" with nothing after it gives no URL at all, and no later attribute is tried.
        if (i >= lower.size()) return std::nullopt;
        if (lower[i] == '"' || lower[i] == '\'') {
            // The value ends at the same quote character it opened with; an unclosed quote gives
            // no URL.
            const std::size_t close = lower.find(lower[i], i + 1);
            if (close == std::string::npos) return std::nullopt;
            return decodeEntities(attributes.substr(i + 1, close - i - 1));
        }
        // An unquoted value runs to the next whitespace; "<a href=/x>" gives "/x", since the tag
        // text excludes '>'.
        std::size_t end = i;
        while (end < lower.size() && !std::isspace(static_cast<unsigned char>(lower[end]))) ++end;
        return decodeEntities(attributes.substr(i, end - i));
    }
    return std::nullopt;
}

struct ParsedHTML {
    std::string text;
    std::vector<HTMLLabel::Link> links;
};

// Reads the subset of HTML the label shows. Link ranges are kept in bytes here and turned
// into UTF-16 units at the end. Invalid UTF-8 in the source is replaced before anything else,
// so that a tag splitting a broken sequence cannot put a link outside the shown text, and the
// shown text, the link ranges and the line layout all count the same characters.
ParsedHTML parseHTML(std::string_view source) {
    const std::string html = base::text::replacingInvalidUtf8(source);
    // The URL of the link being read and the byte offset in parsed.text where its text begins.
    struct OpenLink {
        std::string url;
        std::size_t begin;
    };
    ParsedHTML parsed;
    std::vector<std::pair<std::size_t, std::size_t>> byteRanges;
    std::optional<OpenLink> open;
    // Only a link covering at least one byte is kept, so "<a href=x></a>" adds nothing; byteRanges
    // and parsed.links grow together, index for index, which the conversion loop relies on.
    auto closeLink = [&] {
        if (!open) return;
        if (parsed.text.size() > open->begin) {
            byteRanges.emplace_back(open->begin, parsed.text.size());
            parsed.links.push_back({std::move(open->url), parsed.text.substr(open->begin), 0, 0});
        }
        open.reset();
    };
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '&') {
            if (auto entity = entityAt(html, i)) {
                parsed.text += entity->first;
                i += entity->second;
                continue;
            }
        }
        // A comment without "-->" is not skipped; its '<' is followed by '!', so it stays as text
        // below.
        if (c == '<' && html.compare(i, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", i + 4);
            if (end != std::string::npos) {
                i = end + 3;
                continue;
            }
        }
        // A tag starts only where '<' is followed by a letter or '/', so "a < b" and "<3" stay
        // text; so does a '<' with no later '>'.
        const bool tagStart = c == '<' && i + 1 < html.size() &&
                              (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/');
        const std::size_t close = tagStart ? html.find('>', i + 1) : std::string::npos;
        if (close == std::string::npos) {
            parsed.text += c;
            ++i;
            continue;
        }
        const std::string_view tag = std::string_view(html).substr(i + 1, close - i - 1);
        i = close + 1;
        // The byte after '<' is a letter or '/', so the tag has at least one character for
        // front().
        const bool closing = tag.front() == '/';
        const std::string_view body = closing ? tag.substr(1) : tag;
        std::size_t nameEnd = 0;
        while (nameEnd < body.size() && std::isalnum(static_cast<unsigned char>(body[nameEnd]))) ++nameEnd;
        const std::string name = lowercase(body.substr(0, nameEnd));
        // Closing is not checked here, so "</br>" also adds a newline.
        if (name == "br") {
            parsed.text += '\n';
        } else if (name == "a" && closing) {
            closeLink();
        } else if (name == "a") {
            closeLink();   // links do not nest: a new one ends the one before
            // An <a> without a usable href still ends the open link but opens none.
            if (auto url = hrefIn(body.substr(nameEnd))) open = OpenLink{std::move(*url), parsed.text.size()};
        }
    }
    // A link still open at the end runs to the end of the text.
    closeLink();
    // Example: "é <a href=u>link</a>" gives bytes [3, 7), since "é " is 3 bytes; that becomes
    // location 2 and length 4 in UTF-16 units.
    for (std::size_t k = 0; k < parsed.links.size(); ++k) {
        const auto [begin, end] = byteRanges[k];
        parsed.links[k].location = base::text::utf16Length(std::string_view(parsed.text).substr(0, begin));
        parsed.links[k].length = base::text::utf16Length(std::string_view(parsed.text).substr(begin, end - begin));
    }
    return parsed;
}

}  // namespace

void HTMLLabel::init() {
    Label::init();
    userInteractionEnabled = true;   // its links are tapped
}

void HTMLLabel::setText(std::string html) {
    html_ = std::move(html);
    // Parsed from html_ after it is stored, so html() returns the source as given, not the
    // repaired text.
    ParsedHTML parsed = parseHTML(html_);
    links_ = std::move(parsed.links);
    // Label's version is called directly; this class's override would clear html_ and links_
    // again.
    Label::setAttributedText(AttributedString(std::move(parsed.text)));
}

// Text without any link is laid out with no extra spacing, even when linkLineSpacing is set.
double HTMLLabel::lineSpacing() const { return links_.empty() ? 0 : linkLineSpacing; }

// The row height that linkAt and frameOfLinkStart use to map between y and lines.
double HTMLLabel::lineAdvance() const { return TextMeasurer::shared().lineHeight(font) + lineSpacing(); }

void HTMLLabel::setAttributedText(AttributedString text) {
    // Both are cleared so plain text never keeps link ranges from an earlier setText.
    html_.clear();
    links_.clear();
    Label::setAttributedText(std::move(text));
}

Size HTMLLabel::sizeOfHTML(std::string_view html, const Font& font, Size limit, int numberOfLines, double lineSpacing) {
    // Measures the shown text, as sizeThatFits does, not the source.
    return sizeOfText(parseHTML(html).text, font, limit, numberOfLines, lineSpacing);
}

Size HTMLLabel::sizeOfText(std::string_view text, const Font& font, Size limit, int numberOfLines, double lineSpacing) {
    // Empty text measures zero whatever the limits.
    if (text.empty()) return {};
    const TextMeasurer& measurer = TextMeasurer::shared();
    const double width = limit.width > 0 ? limit.width : std::numeric_limits<double>::infinity();
    double height = limit.height > 0 ? limit.height : std::numeric_limits<double>::infinity();
    // Example: 3 lines of height 20 with spacing 4 cap the height at 3×20 + 2×4 = 68.
    if (numberOfLines > 0)
        height = std::min(height, numberOfLines * measurer.lineHeight(font) + (numberOfLines - 1) * lineSpacing);
    const Size fitted = measurer.wrappedSize(text, font, width, height, lineSpacing);
    return {std::ceil(fitted.width), std::ceil(fitted.height)};
}

Size HTMLLabel::sizeThatFits(Size size) const {
    // A height of 0 means no height limit; only the width is bounded.
    return sizeOfText(text(), font, {size.width, 0}, numberOfLines, lineSpacing());
}

std::vector<HTMLLabel::PlacedLine> HTMLLabel::placedLines() const {
    const std::string& shown = text();
    // A width of 0, before the label is laid out, means no wrapping.
    const double width = bounds().width() > 0 ? bounds().width() : std::numeric_limits<double>::infinity();
    std::vector<PlacedLine> placed;
    std::size_t cursor = 0;
    const TextLines lines = TextMeasurer::shared().wrappedLines(shown, font, width);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // Stops at numberOfLines, matching the lines that are drawn.
        if (numberOfLines > 0 && placed.size() >= static_cast<std::size_t>(numberOfLines)) break;
        std::string line = lines.line(shown, index);
        // Lines are pieces of the text in order; what lies between them is spaces and line breaks.
        const std::size_t at = line.empty() ? cursor : shown.find(line, cursor);
        // A line not found in the text ends the list, so later lines are not placed.
        if (at == std::string::npos) break;
        cursor = at + line.size();
        // One newline is skipped so an empty line lands at the right offset: in "a\n\nb" the lines
        // start at bytes 0, 2 and 3.
        if (cursor < shown.size() && shown[cursor] == '\n') ++cursor;
        placed.push_back({at, std::move(line)});
    }
    return placed;
}

std::optional<std::size_t> HTMLLabel::linkAt(Point point) const {
    // Without links nothing can be hit; negative coordinates lie outside the label.
    if (links_.empty() || point.x < 0 || point.y < 0) return std::nullopt;
    const auto lines = placedLines();
    // Truncating division: with a lineAdvance of 24, y = 50 falls in row 2.
    const auto row = static_cast<std::size_t>(point.y / lineAdvance());
    if (row >= lines.size()) return std::nullopt;
    const TextMeasurer& measurer = TextMeasurer::shared();
    const PlacedLine& line = lines[row];
    double x = 0;
    std::size_t byte = line.byteOffset;
    for (const auto& character : base::text::characters(line.text)) {
        const double advance = measurer.oneLineSize(character, font).width;
        if (point.x < x + advance) {
            // The hit character's byte offset is converted to UTF-16 units, the unit of link
            // ranges.
            const std::size_t index = base::text::utf16Length(std::string_view(text()).substr(0, byte));
            for (std::size_t k = 0; k < links_.size(); ++k) {
                // The first link holding the index is returned; links do not nest, so their ranges
                // do not overlap.
                if (index >= links_[k].location && index < links_[k].location + links_[k].length) return k;
            }
            return std::nullopt;
        }
        x += advance;
        byte += character.size();
    }
    // A point past the end of the line hits no link.
    return std::nullopt;
}

std::optional<Rect> HTMLLabel::frameOfLinkStart(std::size_t index) const {
    if (index >= links_.size()) return std::nullopt;
    // The link's UTF-16 location becomes a byte offset, the size of that prefix, to compare with
    // the lines' byte offsets.
    const std::size_t target = base::text::utf16Substring(text(), 0, links_[index].location).size();
    const TextMeasurer& measurer = TextMeasurer::shared();
    const auto lines = placedLines();
    for (std::size_t row = 0; row < lines.size(); ++row) {
        double x = 0;
        std::size_t byte = lines[row].byteOffset;
        for (const auto& character : base::text::characters(lines[row].text)) {
            const double advance = measurer.oneLineSize(character, font).width;
            // Matches only a character that starts exactly at the target byte; a link starting in
            // the spaces or line break between two lines finds none.
            if (byte == target)
                return Rect{x, static_cast<double>(row) * lineAdvance(), advance, measurer.lineHeight(font)};
            x += advance;
            byte += character.size();
        }
    }
    return std::nullopt;
}

bool HTMLLabel::tapAt(Point pointInView, int tapCount) {
    // Taps other than single ones are left to other targets.
    if (tapCount != 1) return false;
    const auto link = linkAt(pointInView);
    if (!link) return false;   // the touch goes on to the views beneath
    // When the delegate is gone the tap is still taken, returning true.
    if (auto d = delegate.lock()) d->didSelectLinkWithURL(*this, links_[*link].url);
    return true;
}

void HTMLLabel::drawRect(Canvas& canvas) {
    if (text().empty()) return;
    // Styled when drawn, so that a link colour set after the text still applies.
    AttributedString shown = attributedText();
    TextAttributes linkAttributes;
    linkAttributes.color = linkColor;
    linkAttributes.underline = UnderlineStyle::Single;
    // Ranges are passed as stored, in UTF-16 units.
    for (const auto& link : links_) shown.addAttributes(linkAttributes, link.location, link.length);
    if (lineSpacing() > 0) {
        TextAttributes spacing;
        spacing.lineSpacing = lineSpacing();
        // Spacing covers the whole text, and only while there are links.
        shown.addAttributes(spacing, 0, shown.length());
    }
    canvas.drawText(shown, canvas.bounds(), font, textColor, {textAlignment, numberOfLines, LineBreakMode::WordWrap, false});
}

}  // namespace ui
