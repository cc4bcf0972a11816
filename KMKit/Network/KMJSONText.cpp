/*
 * Turns JSON values into the text that request parameters and answers carry: numberText handles
 * the three numeric kinds, scalarText adds strings, booleans and null on top of it, and textAt
 * looks a key up and folds every missing or textless case into the empty text.
 */
#include "KMKit/Network/KMJSONText.h"

#include "platform/base/Text.h"

#include <boost/json/value.hpp>
#include <cmath>

namespace KMJSONText {

std::optional<std::string> numberText(const boost::json::value& value) {
    if (const auto* number = value.if_int64()) return std::to_string(*number);
    if (const auto* number = value.if_uint64()) return std::to_string(*number);
    if (const auto* number = value.if_double()) {
        if (!std::isfinite(*number)) return std::nullopt;   // no "inf" or "nan" on the wire or on screen
        return base::text::decimalText(*number);
    }
    // Reached for arrays and objects, which have no text.
    return std::nullopt;
}

std::optional<std::string> scalarText(const boost::json::value& value) {
    if (const auto* text = value.if_string()) return std::string(*text);
    if (const auto* flag = value.if_bool()) return std::string(*flag ? "1" : "0");
    if (value.is_null()) return std::string();
    return numberText(value);
}

std::string textAt(const boost::json::object& object, const char* key) {
    const boost::json::value* value = object.if_contains(key);
    return value ? scalarText(*value).value_or("") : "";
}

}  // namespace KMJSONText
