#include "tests/sandbox/SandboxClient.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "tests/sandbox/SandboxFixture.h"

namespace sandboxtest {

namespace {

constexpr const char* kApiPrefix = "/slapi/";

// rfind anchored at position 0 is a prefix test. "/slapi/order" matches, but "/sandbox/orders" and
// "/slapix" do not, because the prefix includes its trailing slash.
bool isApi(const std::string& path) { return path.rfind(kApiPrefix, 0) == 0; }

}  // namespace

// Only a reference to the server is kept, so the server must outlive this client.
SandboxClient::SandboxClient(const sandbox::SandboxServer& server)
    : server_(server), http_("127.0.0.1", server.port()) {}

httplib::Result SandboxClient::get(const std::string& path, httplib::Params params) {
    // params is a copy, so the caller's map never gets the key.
    if (isApi(path)) params.emplace("apikey", "kmwqak");
    httplib::Headers headers;
    // Until some answer has set a cookie, requests go out with no Cookie header at all.
    if (!cookie_.empty()) headers.emplace("Cookie", cookie_);
    auto result = http_.Get(path, params, headers);
    keepCookie(result);
    return result;
}

httplib::Result SandboxClient::post(const std::string& path, httplib::MultipartFormDataItems parts) {
    // An empty filename and an empty content type make this a plain form field, not a file.
    if (isApi(path)) parts.push_back({"apikey", "kmwqak", "", ""});
    httplib::Headers headers;
    if (!cookie_.empty()) headers.emplace("Cookie", cookie_);
    // A form needs a part; without one the request goes without a body.
    auto result = parts.empty() ? http_.Post(path, headers, "", "") : http_.Post(path, headers, parts);
    // This runs on failed results too; keepCookie itself ignores a null result.
    keepCookie(result);
    return result;
}

boost::json::object SandboxClient::getJSON(const std::string& path, httplib::Params params) {
    const auto result = get(path, std::move(params));
    const auto answer = jsonOf(result);
    // This is EXPECT, not ASSERT, so the test goes on and the caller gets an empty object, in
    // which every if_contains finds nothing.
    EXPECT_FALSE(answer.empty()) << path << " answered no JSON object: " << (result ? result->body : "nothing");
    return answer;
}

boost::json::object SandboxClient::postJSON(const std::string& path, httplib::MultipartFormDataItems parts) {
    const auto result = post(path, std::move(parts));
    const auto answer = jsonOf(result);
    EXPECT_FALSE(answer.empty()) << path << " answered no JSON object: " << (result ? result->body : "nothing");
    return answer;
}

void SandboxClient::keepCookie(const httplib::Result& result) {
    // An answer that sets no cookie leaves the earlier one in place, so a session outlives calls
    // that don't touch it.
    if (!result || !result->has_header("Set-Cookie")) return;
    const std::string cookie = result->get_header_value("Set-Cookie");
    // Only the name=value pair is kept. "sid=abc; Path=/; HttpOnly" becomes "sid=abc", and a value
    // with no ';' is kept whole, because find returns npos.
    cookie_ = cookie.substr(0, cookie.find(';'));
}

void SandboxClient::logIn(const std::string& mobile) {
    // The send must come first: validate reads the code the server issued for it, and sends ""
    // when none was issued.
    postJSON("/slapi/third_party/api/vcode/send", {{"mobile", mobile, "", ""}});
    const auto answer = postJSON("/slapi/third_party/api/vcode/validate",
                                 {{"mobile", mobile, "", ""}, {"vc", server_.lastCode().value_or(""), "", ""}});
    // A missing "code" compares a null value with 0, so that case fails as well.
    EXPECT_EQ(answer.if_contains("code") ? *answer.if_contains("code") : boost::json::value(), 0) << "log-in";
}

std::int64_t SandboxClient::addCar() {
    const auto answer = postJSON("/slapi/third_party/api/car/save", {{"id", "-1", "", ""},
                                                                     {"carmodelid", "301", "", ""},
                                                                     {"color", "黑色", "", ""},
                                                                     {"plate", "沪E11111", "", ""},
                                                                     {"withname", "0", "", ""}});
    const auto* cars = answer.if_contains("cars");
    if (!cars || !cars->is_array() || cars->as_array().empty()) {
        ADD_FAILURE() << "no car saved: " << answer;
        return 0;
    }
    // The last entry of the answer's cars list is taken as the saved car. stoll throws if its id
    // string is not numeric.
    return std::stoll(std::string(cars->as_array().back().at("id").as_string()));
}

std::int64_t SandboxClient::placeWash(std::int64_t car) {
    const auto answer = postJSON("/slapi/third_party/api/order/add", {{"order_lat", std::to_string(kCityLat), "", ""},
                                                                      {"order_lon", std::to_string(kCityLon), "", ""},
                                                                      {"clean_inside", "0", "", ""},
                                                                      {"clean_wheel", "0", "", ""},
                                                                      {"washcar_use_coupon", "0", "", ""},
                                                                      {"not_disturb", "0", "", ""},
                                                                      {"carid", std::to_string(car), "", ""},
                                                                      {"remark", "", "", ""},
                                                                      {"address", "人民广场", "", ""}});
    const auto* order = answer.if_contains("order");
    if (!order || !order->is_object()) {
        ADD_FAILURE() << "no order placed: " << answer;
        return 0;
    }
    // The order id arrives as a string and is converted; stoll throws if it is not numeric.
    return std::stoll(std::string(order->at("id").as_string()));
}

boost::json::object jsonOf(const httplib::Result& result) {
    if (!result) return {};
    boost::system::error_code failure;
    // The error_code overload reports bad JSON instead of throwing; an answer such as "[]" parses
    // but is still turned away below.
    auto value = boost::json::parse(result->body, failure);
    if (failure || !value.is_object()) return {};
    return std::move(value.as_object());
}

}  // namespace sandboxtest
