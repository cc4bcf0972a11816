/*
 * Converts loosely typed JSON into model members and walks the dotted key paths of the field
 * tables. Numbers, booleans and words such as "yes" or "<null>" are all read as numbers. Text
 * members take strings and numbers, and null clears optional members. The numeric readers fall
 * back to zero on values they cannot read, while the other readers leave the member unchanged.
 * valueAtPath follows nested objects; setAtPath creates them and merges an object into one already
 * at its key.
 */
#include "KMKit/KMJSONConvert.h"

#include "platform/base/Text.h"

#include <array>
#include <boost/json/value.hpp>
#include <limits>

namespace KMJSONConvert {

namespace {

// What a recognised word stands for: One and Zero become 1 and 0, and Null means no number at all.
enum class Word { NotAWord, One, Zero, Null };

// `text` is `word` in lower case, in upper case, or with its first letter capitalised.
bool isWrittenAs(std::string_view text, std::string_view word)
{
    // A length mismatch rules out every spelling early. Mixed forms such as "tRUE" never match.
    if (text.size() != word.size())
        return false;
    if (text == word || text == base::text::toUpper(word))
        return true;
    // Only the first letter a–z is raised, so for "(null)" that is the n after the bracket, and
    // "(Null)" matches.
    std::string capitalised(word);
    for (char& c : capitalised) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
            break;
        }
    }
    return text == capitalised;
}

Word wordOf(std::string_view text)
{
    struct Entry {
        std::string_view word;
        Word meaning;
    };
    // Eight spellings. No text can match two entries, so the order in which they are tried does
    // not change the result.
    static constexpr std::array<Entry, 8> entries{{
        {"true", Word::One},   {"yes", Word::One},     {"false", Word::Zero},  {"no", Word::Zero},
        {"nil", Word::Null},   {"null", Word::Null},   {"(null)", Word::Null}, {"<null>", Word::Null},
    }};
    for (const auto& entry : entries) {
        if (isWrittenAs(text, entry.word))
            return entry.meaning;
    }
    return Word::NotAWord;
}

std::optional<KMNumber> numberFromText(std::string_view text)
{
    // For example, "Yes" gives 1, "FALSE" gives 0 and "<null>" gives none.
    switch (wordOf(text)) {
    case Word::One:
        return KMNumber(std::int64_t{1});
    case Word::Zero:
        return KMNumber(std::int64_t{0});
    case Word::Null:
        return std::nullopt;
    case Word::NotAWord:
        break;
    }
    // Any dot means a double, so "3.5" goes to the double parser; text without a dot goes to the
    // integer parser.
    if (text.find('.') != std::string_view::npos)
        return KMNumber(base::text::doubleValue(text));
    return KMNumber(base::text::integerValue(text));
}

std::optional<KMNumber> jsonNumber(const boost::json::value& value)
{
    // Accepts only real JSON numbers, so text and booleans are not taken as numbers by readText or
    // readDate.
    if (const auto* integer = value.if_int64())
        return KMNumber(*integer);
    if (const auto* unsignedInteger = value.if_uint64()) {
        // Beyond the int64 range the value is kept as a double.
        if (*unsignedInteger <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return KMNumber(static_cast<std::int64_t>(*unsignedInteger));
        // Values above the int64 maximum become doubles instead of wrapping, so
        // 18446744073709551615 becomes about 1.8e19 and not a negative number.
        return KMNumber(static_cast<double>(*unsignedInteger));
    }
    if (const auto* real = value.if_double())
        return KMNumber(*real);
    return std::nullopt;
}

KMNumber numberOrZero(const boost::json::value& value)
{
    // Used by the numeric readers, so null, arrays, objects and null-words all become 0.
    return numberFrom(value).value_or(KMNumber(std::int64_t{0}));
}

}  // namespace

// Tries JSON numbers first, then booleans as 1 or 0, then text; arrays, objects and null give
// none.
std::optional<KMNumber> numberFrom(const boost::json::value& value)
{
    if (auto number = jsonNumber(value))
        return number;
    if (const auto* flag = value.if_bool())
        return KMNumber(std::int64_t{*flag ? 1 : 0});
    if (const auto* text = value.if_string())
        return numberFromText(*text);
    return std::nullopt;
}

std::int64_t integerFrom(const boost::json::value& value)
{
    return numberOrZero(value).int64Value();
}

void readText(std::optional<std::string>& field, const boost::json::value& value)
{
    // A bool, array or object leaves the field unchanged; a number becomes its string form.
    if (const auto* text = value.if_string())
        field = std::string(*text);
    else if (auto number = jsonNumber(value))
        field = number->stringValue();
    else if (value.is_null())
        field.reset();
}

void readTextList(std::vector<std::string>& field, const boost::json::value& value)
{
    // Elements that readText leaves unset (null, bool, array, object) are left out of the list.
    if (const auto* array = value.if_array()) {
        std::vector<std::string> list;
        for (const auto& element : *array) {
            std::optional<std::string> text;
            readText(text, element);
            if (text)
                list.push_back(std::move(*text));
        }
        // Replaces the whole list, so entries from an earlier answer do not survive.
        field = std::move(list);
    } else if (value.is_null()) {
        field.clear();
    }
}

void readNumber(std::optional<KMNumber>& field, const boost::json::value& value)
{
    // Unlike the other numeric readers, a value that cannot be read sets none rather than zero.
    field = numberFrom(value);
}

void readInt32(std::int32_t& field, const boost::json::value& value)
{
    // For example, the text "yes" gives 1, while null or an object gives 0.
    field = numberOrZero(value).int32Value();
}

void readInt64(std::int64_t& field, const boost::json::value& value)
{
    field = numberOrZero(value).int64Value();
}

void readFloat(float& field, const boost::json::value& value)
{
    field = numberOrZero(value).floatValue();
}

void readDouble(double& field, const boost::json::value& value)
{
    field = numberOrZero(value).doubleValue();
}

void readFlag(bool& field, const boost::json::value& value)
{
    // A JSON true, a nonzero number and "yes" all go through the same number conversion.
    field = numberOrZero(value).boolValue();
}

void readDictionary(std::optional<boost::json::object>& field, const boost::json::value& value)
{
    if (const auto* object = value.if_object())
        field = *object;
    else if (value.is_null())
        field.reset();
}

// Looks the key up in the given object directly, without a key path. A date sent as text is
// ignored.
void readDate(std::optional<double>& field, const boost::json::object& json, std::string_view key)
{
    if (const auto* value = json.if_contains(key)) {
        if (auto seconds = jsonNumber(*value))
            field = seconds->doubleValue();
    }
}

void writeDate(const std::optional<double>& field, boost::json::object& json, std::string_view key)
{
    if (field)
        json[key] = jsonOfDouble(*field);
}

boost::json::value jsonOfDouble(double value)
{
    return KMNumber(value).doubleValue();
}

const boost::json::object* objectForKey(const boost::json::object& json, std::string_view key)
{
    const boost::json::value* value = json.if_contains(key);
    // Returns null both when the key is absent and when its value is not an object.
    return value ? value->if_object() : nullptr;
}

std::vector<std::string> splitKeyPath(std::string_view keyPath)
{
    return base::text::split(keyPath, ".");
}

// For example, the path ["a","b"] on {"a":{"b":1}} returns the value 1. If "a" is not an object,
// the next step returns null. An empty path returns null.
const boost::json::value* valueAtPath(const boost::json::object& json, const std::vector<std::string>& path)
{
    const boost::json::object* object = &json;
    const boost::json::value* value = nullptr;
    for (const auto& segment : path) {
        if (!object)
            return nullptr;
        value = object->if_contains(segment);
        if (!value)
            return nullptr;
        object = value->if_object();
    }
    return value;
}

void setAtPath(boost::json::object& json, const std::vector<std::string>& path, boost::json::value value)
{
    // An empty path writes nothing.
    if (path.empty())
        return;
    boost::json::object* object = &json;
    for (std::size_t index = 0; index + 1 < path.size(); ++index) {
        // Missing intermediate keys are created. A non-object value already in the way is replaced
        // by an empty object, and its old value is lost.
        boost::json::value& next = (*object)[path[index]];
        boost::json::object* nested = next.if_object();
        object = nested ? nested : &next.emplace_object();
    }
    boost::json::value& target = (*object)[path.back()];
    boost::json::object* existing = target.if_object();
    boost::json::object* incoming = value.if_object();
    // Two objects merge key by key and the incoming values win: writing {"b":1} and then {"c":2}
    // at "a" gives {"a":{"b":1,"c":2}}.
    if (existing && incoming) {
        for (auto& entry : *incoming)
            (*existing)[entry.key()] = std::move(entry.value());
    } else {
        target = std::move(value);
    }
}

}  // namespace KMJSONConvert
