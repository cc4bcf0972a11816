#pragma once

#include <boost/json/fwd.hpp>
#include <optional>
#include <string>

// JSON values as the text that goes on the wire.
namespace KMJSONText {

// Integers in decimal, doubles in their shortest round-trip form ("31.23456"); nullopt for
// anything that is not a number and for NaN and infinities.
std::optional<std::string> numberText(const boost::json::value& value);

// Text for a form or query value: strings as they are, numbers as numberText, true "1",
// false "0", null "". Arrays and objects have no text of their own.
std::optional<std::string> scalarText(const boost::json::value& value);

// The scalarText of object[key]; "" when the key is missing or its value has no text.
std::string textAt(const boost::json::object& object, const char* key);

}  // namespace KMJSONText
