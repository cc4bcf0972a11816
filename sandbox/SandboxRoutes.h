#pragma once

#include <boost/json/fwd.hpp>
#include <functional>
#include <string>
#include <vector>

#include "sandbox/SandboxCall.h"

namespace sandbox {

// One API endpoint: its HTTP method, its path under /slapi/ and what answers it. A handler
// that needs a user asks the call for it (call.user()), which ends the call with the
// not-logged-in answer when there is none.
struct SandboxRoute {
    std::string method;   // "GET" or "POST"
    std::string path;
    std::function<boost::json::object(SandboxCall&)> handle;
};

// The endpoints, by area (each defined in its own file).
std::vector<SandboxRoute> startupRoutes();
std::vector<SandboxRoute> accountRoutes();
std::vector<SandboxRoute> carRoutes();
std::vector<SandboxRoute> orderingRoutes();
std::vector<SandboxRoute> orderRoutes();
std::vector<SandboxRoute> paymentAndChatRoutes();

// The seed's members read the forgiving way (absent or of another kind: empty).
namespace seedvalue {
const boost::json::object& object(const boost::json::object& json, std::string_view key);
const boost::json::array& array(const boost::json::object& json, std::string_view key);
std::string text(const boost::json::object& json, std::string_view key);
double number(const boost::json::object& json, std::string_view key);
}  // namespace seedvalue

}  // namespace sandbox
