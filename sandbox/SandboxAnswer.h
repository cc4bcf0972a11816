#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <string>

namespace httplib {
struct Response;
}

namespace sandbox {

// Every answer of the sandbox, errors included, is JSON in the service's envelope.
void answerJSON(httplib::Response& response, const boost::json::object& answer, int status = 200);
void answerError(httplib::Response& response, std::int64_t code, const std::string& message, int status);

}  // namespace sandbox
