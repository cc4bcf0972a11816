#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// A range of text counted in UTF-16 units, as the edit callbacks of text inputs report it.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// The text with the range (clamped to the text) replaced. An edge inside a character's
// surrogate pair moves to the character's edge: the start before it, the end after it; an
// empty range inside a pair inserts before the character.
std::string replacingRange(std::string_view text, TextRange range, std::string_view replacement);
// The range of the last character (one or two UTF-16 units); empty at 0 for empty text.
TextRange lastCharacterRange(std::string_view text);

}  // namespace ui
