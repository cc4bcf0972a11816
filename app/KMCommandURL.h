#pragma once

#include <boost/json/object.hpp>
#include <optional>
#include <string>

// A URL of the application's own scheme "kamuro" read as a command: the host names the
// command and the query's "&"-separated pairs give its data, all values texts.
struct KMCommandURL {
    std::string command;
    boost::json::object data;

    // None for a text that is no URL or whose scheme is not exactly "kamuro". Each query part
    // splits at "=": one piece is a key with the empty text as value, two pieces a key and its
    // value (a later equal key replaces an earlier one), more pieces are ignored; keys and
    // values are percent-decoded, and a part whose escapes do not decode to UTF-8 is ignored.
    static std::optional<KMCommandURL> parse(const std::string& text);
};
