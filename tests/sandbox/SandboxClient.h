#pragma once

#include <httplib.h>

#include <boost/json/object.hpp>
#include <cstdint>
#include <string>

#include "sandbox/SandboxServer.h"

namespace sandboxtest {

// A caller of the sandbox over plain HTTP, with no application code between: it adds the API
// key to every API call and sends back the session cookie the sandbox set, as a phone would.
class SandboxClient {
public:
    explicit SandboxClient(const sandbox::SandboxServer& server);

    // An API call under /slapi/ (the key added) or any other address; the raw answer.
    httplib::Result get(const std::string& path, httplib::Params params = {});
    httplib::Result post(const std::string& path, httplib::MultipartFormDataItems parts = {});

    // The same calls, their answer's JSON object; an empty object (and a failure naming the
    // path) when the answer is no JSON object.
    boost::json::object getJSON(const std::string& path, httplib::Params params = {});
    boost::json::object postJSON(const std::string& path, httplib::MultipartFormDataItems parts = {});

    // Logs in with the code the sandbox issued for the number.
    void logIn(const std::string& mobile);
    // Saves a car for the logged-in user (a 大众 帕萨特); its id, 0 and a failure when refused.
    std::int64_t addCar();
    // A wash for now at the sandbox's first city; its id, 0 and a failure when refused.
    std::int64_t placeWash(std::int64_t car);

private:
    const sandbox::SandboxServer& server_;
    httplib::Client http_;
    std::string cookie_;

    void keepCookie(const httplib::Result& result);
};

// The answer's JSON object; an empty object when the body is none (strictly read: text that is
// not UTF-8 is no JSON).
boost::json::object jsonOf(const httplib::Result& result);

}  // namespace sandboxtest
