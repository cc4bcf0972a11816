/*
 * Checks that ui::replacingRange edits UTF-8 text by a {start, length} range in UTF-16 units. A
 * start inside a surrogate pair moves back to the pair's first unit, an end inside one moves past
 * the pair, and a range past the end is clamped.
 */
#include "platform/ui/TextRange.h"

#include <gtest/gtest.h>

namespace {

// "😀a😀" is five UTF-16 units: a pair (0-1), "a" (2), a pair (3-4).
TEST(TextRangeTest, EditsMoveRangeEdgesOutOfSurrogatePairs) {
    struct Case { const char* name; ui::TextRange range; const char* replacement; const char* expected; };
    // Worked case {2, 2}: the range covers units 2 to 4, and 4 is inside the second pair, so the
    // end widens to 5 and "a😀" goes. For {1, 0} the start moves back to 0, so "x" lands before the
    // first character.
    const Case cases[] = {
        {"an empty edit inside a pair changes nothing", {1, 0}, "", "😀a😀"},
        {"an insertion inside a pair goes before the character", {1, 0}, "x", "x😀a😀"},
        {"a range from inside a pair takes the whole character", {1, 1}, "", "a😀"},
        {"a range ending inside a pair takes the whole character", {2, 2}, "", "😀"},
        {"a range over half of each pair takes both characters", {1, 3}, "-", "-"},
        {"whole characters are replaced as they are", {2, 1}, "b", "😀b😀"},
        {"the end of the text", {5, 0}, "!", "😀a😀!"},
        {"a range past the end is clamped", {4, 9}, "", "😀a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::replacingRange("😀a😀", c.range, c.replacement), c.expected);
    }
}

}  // namespace
