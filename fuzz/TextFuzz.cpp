// The text and date helpers. The first two bytes choose an edit range, the rest is the text.
// Beyond not crashing: conversions agree with each other, an edit never splits a character and
// keeps the text around the range, and a date parses only from text its pattern writes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/base/Dates.h"
#include "platform/base/Text.h"
#include "platform/ui/TextRange.h"
#include "fuzz/FuzzEnvironment.h"

namespace {

void checkConversions(const std::string& text) {
    namespace t = base::text;
    const std::u16string units = t::toUtf16(text);
    FUZZ_CHECK(t::utf16Length(text) == units.size());
    const std::string valid = t::replacingInvalidUtf8(text);
    FUZZ_CHECK(t::isValidUtf8(valid));
    FUZZ_CHECK(t::isValidUtf8(text) == (valid == text));
    FUZZ_CHECK(t::fromUtf16(units) == valid);
    std::string joined;
    for (const auto& character : t::characters(text)) joined += character;
    FUZZ_CHECK(joined == text);
    FUZZ_CHECK(t::isValidUtf8(t::trim(valid)));
    const double number = t::doubleValue(text);
    if (std::isfinite(number)) FUZZ_CHECK(t::doubleValue(t::decimalText(number)) == number);
    t::integerValue(text);
}

bool splitsPair(const std::u16string& units, std::size_t at) {
    return at > 0 && at < units.size() && units[at - 1] >= 0xD800 && units[at - 1] <= 0xDBFF && units[at] >= 0xDC00 &&
           units[at] <= 0xDFFF;
}

// The result is the old text with the range, its edges moved out of surrogate pairs only,
// replaced by "|"; an empty range stays an insertion.
void checkEdit(const std::string& text, std::size_t location, std::size_t length) {
    namespace t = base::text;
    const std::u16string before = t::toUtf16(text);
    const std::string result = ui::replacingRange(text, {location, length}, "|");
    FUZZ_CHECK(t::isValidUtf8(result));
    const std::u16string after = t::toUtf16(result);
    const std::size_t start = std::min(location, before.size());
    const std::size_t end = start + std::min(length, before.size() - start);
    const bool insertion = start == end;
    bool matches = false;
    for (std::size_t edge : {start, start - 1}) {
        if (edge > start || after.size() < edge + 1 || after.size() - edge - 1 > before.size()) continue;
        const std::size_t tail = after.size() - edge - 1;
        const std::size_t rest = before.size() - tail;   // where the kept end of the old text starts
        if (insertion ? rest != edge : (rest < end || rest > end + 1)) continue;
        if (splitsPair(before, edge) || splitsPair(before, rest)) continue;
        if ((edge != start && !splitsPair(before, start)) || (!insertion && rest != end && !splitsPair(before, end))) continue;
        matches = matches || (before.compare(0, edge, after, 0, edge) == 0 && after[edge] == u'|' &&
                              before.compare(rest, tail, after, edge + 1, tail) == 0);
    }
    FUZZ_CHECK(matches);
}

void checkDates(const std::string& text) {
    static const base::DateFormatter formatters[] = {
        base::DateFormatter("HHmm"), base::DateFormatter("HH:mm"), base::DateFormatter("yyyy-MM-dd HH:mm:ss"),
        base::DateFormatter("y-M-d H:m:s", {}, "en_US_POSIX"), base::DateFormatter("M月d日 EEEE"),
    };
    for (const auto& formatter : formatters) {
        if (const auto date = formatter.parse(text)) FUZZ_CHECK(formatter.format(*date) == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzEnvironment();
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    checkConversions(text);
    checkEdit(text, data[0] % 64, data[1] % 64);
    checkDates(text);
    return 0;
}
