#include "platform/ui/TextRange.h"

#include "platform/base/Text.h"

namespace ui {

std::string replacingRange(std::string_view text, TextRange range, std::string_view replacement) {
    const std::size_t length = base::text::utf16Length(text);
    const std::size_t start = std::min(range.location, length);
    const std::size_t end = std::min(length, start + std::min(range.length, length - start));
    return base::text::utf16Substring(text, 0, start) + std::string(replacement) +
           base::text::utf16Substring(text, end, length - end);
}

TextRange lastCharacterRange(std::string_view text) {
    const std::u16string units = base::text::toUtf16(text);
    if (units.empty()) return {};
    const char16_t last = units.back();
    const bool pair = last >= 0xDC00 && last <= 0xDFFF && units.size() >= 2;
    const std::size_t length = pair ? 2 : 1;
    return {units.size() - length, length};
}

}  // namespace ui
