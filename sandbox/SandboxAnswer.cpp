/*
 * Writes sandbox answers onto an httplib response: answerError puts a code and message in an
 * object and sends it through answerJSON, which sets the status and the UTF-8 JSON body.
 */
#include "sandbox/SandboxAnswer.h"

#include <httplib.h>

#include <boost/json/serialize.hpp>

namespace sandbox {

void answerJSON(httplib::Response& response, const boost::json::object& answer, int status) {
    response.status = status;
    response.set_content(boost::json::serialize(answer), "application/json; charset=utf-8");
}

void answerError(httplib::Response& response, std::int64_t code, const std::string& message, int status) {
    answerJSON(response, boost::json::object{{"code", code}, {"message", message}}, status);
}

}  // namespace sandbox
