#pragma once

#include <boost/json/fwd.hpp>
#include <optional>
#include <string>

// Reads a push payload of the service: {"aps": {"alert": text, "cmd": text, "data": object}}.
// "cmd" and "data" are optional; a payload without "cmd" is a plain order push. A payload
// whose "aps", "cmd" or "data" is of another JSON kind is malformed and is not acted on.
namespace KMPushPayload {

enum class Kind { Plain, Command, Malformed };

Kind kind(const boost::json::object& payload);
// The command of a well-formed payload that has one.
std::optional<std::string> command(const boost::json::object& payload);
std::optional<std::string> command(const std::optional<boost::json::object>& payload);
// The command's data; empty when there is none.
boost::json::object data(const boost::json::object& payload);
// The notification text, when it is a text.
std::optional<std::string> alert(const boost::json::object& payload);

}  // namespace KMPushPayload
