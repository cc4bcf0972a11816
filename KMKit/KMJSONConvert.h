#pragma once

#include "KMKit/KMNumber.h"

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The conversion rules by which one JSON value changes one model field, and the dotted key
// paths that locate values in nested JSON objects. A value of an unexpected kind never fails:
// each rule says whether it sets the field, clears it or leaves it unchanged.
namespace KMJSONConvert {

// The number rule: JSON numbers and booleans as they are; null, objects and lists give none;
// texts are read as words ("true", "no", "null", ...) or by their leading digits.
std::optional<KMNumber> numberFrom(const boost::json::value& value);

// The number rule read as an integer (cut toward zero, clamped); 0 when there is none.
std::int64_t integerFrom(const boost::json::value& value);

// text: a string as it is, a number as its decimal text, null clears, anything else keeps.
void readText(std::optional<std::string>& field, const boost::json::value& value);
// number: as numberFrom; none clears the field.
void readNumber(std::optional<KMNumber>& field, const boost::json::value& value);
// int32, int64, float, double, flag: the number converted to the field, or 0 when none.
void readInt32(std::int32_t& field, const boost::json::value& value);
void readInt64(std::int64_t& field, const boost::json::value& value);
void readFloat(float& field, const boost::json::value& value);
void readDouble(double& field, const boost::json::value& value);
void readFlag(bool& field, const boost::json::value& value);
// dictionary: an object as it is, null clears, anything else keeps.
void readDictionary(std::optional<boost::json::object>& field, const boost::json::value& value);

// text list: an array becomes the list of its elements read by the text rule (elements
// without a text are left out); null empties the list; anything else keeps it.
void readTextList(std::vector<std::string>& field, const boost::json::value& value);

// Dates travel as seconds since 1970. readDate sets the field only when the value under `key`
// is a JSON number; writeDate writes the seconds when the field has a value.
void readDate(std::optional<double>& field, const boost::json::object& json, std::string_view key);
void writeDate(const std::optional<double>& field, boost::json::object& json, std::string_view key);

// A double that is valid JSON: NaN becomes 0 and infinities the largest double of their sign.
boost::json::value jsonOfDouble(double value);

// The object under `key`, or nullptr when the key is absent or holds no object.
const boost::json::object* objectForKey(const boost::json::object& json, std::string_view key);

// "eta.washcarValueadds.-1" -> {"eta", "washcarValueadds", "-1"}; every segment is a key.
std::vector<std::string> splitKeyPath(std::string_view keyPath);
// The value at the end of the path, or nullptr when a segment is missing or is no object.
const boost::json::value* valueAtPath(const boost::json::object& json, const std::vector<std::string>& path);
// Stores the value at the end of the path, creating the objects on the way. An object stored
// where an object already is merges into it, so several paths can share a prefix.
void setAtPath(boost::json::object& json, const std::vector<std::string>& path, boost::json::value value);

}  // namespace KMJSONConvert
