#include "platform/ui/TextRange.h"

#include "platform/base/Text.h"

namespace ui {

namespace {

bool isLead(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isTrail(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// An edge inside a surrogate pair moves out of it, so that no edit splits a character: the
// start back before the pair, the end past it. An empty range (an insertion) stays empty.
std::string replacingRange(std::string_view text, TextRange range, std::string_view replacement) {
    const std::u16string units = base::text::toUtf16(text);
    const auto splitsPair = [&units](std::size_t at) {
        return at > 0 && at < units.size() && isLead(units[at - 1]) && isTrail(units[at]);
    };
    std::size_t start = std::min(range.location, units.size());
    std::size_t end = start + std::min(range.length, units.size() - start);
    const bool insertion = start == end;
    if (splitsPair(start)) --start;
    if (insertion)
        end = start;
    else if (splitsPair(end))
        ++end;
    const std::u16string_view all(units);
    return base::text::fromUtf16(all.substr(0, start)) + std::string(replacement) + base::text::fromUtf16(all.substr(end));
}

TextRange lastCharacterRange(std::string_view text) {
    const std::u16string units = base::text::toUtf16(text);
    if (units.empty()) return {};
    const char16_t last = units.back();
    const bool pair = isTrail(last) && units.size() >= 2;
    const std::size_t length = pair ? 2 : 1;
    return {units.size() - length, length};
}

}  // namespace ui
