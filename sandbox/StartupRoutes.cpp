// Start-up: configuration, ping, push token, start-up picture, banners and cities.
#include <boost/json.hpp>
#include <limits>

#include "sandbox/SandboxRoutes.h"
#include "sandbox/SandboxStore.h"

namespace sandbox {

namespace {

// The upper bound for the display, click and skip counts: 2147483647, the largest signed 32-bit
// value. A larger count is outside the accepted range of app/first_jump_statis.
constexpr std::int64_t kLargestCount = std::numeric_limits<std::int32_t>::max();

}  // namespace

namespace seedvalue {

// Answers the object under the key, or a shared static empty object when the key is missing or
// holds another kind of value. The returned reference therefore stays valid, and callers can read
// it without checks.
const boost::json::object& object(const boost::json::object& json, std::string_view key) {
    static const boost::json::object empty;
    const auto* value = json.if_contains(key);
    const auto* object = value ? value->if_object() : nullptr;
    return object ? *object : empty;
}

// Same rule for arrays: a missing or non-array value gives the static empty array.
const boost::json::array& array(const boost::json::object& json, std::string_view key) {
    static const boost::json::array empty;
    const auto* value = json.if_contains(key);
    const auto* array = value ? value->if_array() : nullptr;
    return array ? *array : empty;
}

// A missing or non-string value gives an empty string; the text is copied out.
std::string text(const boost::json::object& json, std::string_view key) {
    const auto* value = json.if_contains(key);
    const auto* text = value ? value->if_string() : nullptr;
    return text ? std::string(*text) : std::string();
}

// Integers are widened to double. A missing key, a text, a boolean or a number Boost.JSON holds as
// unsigned 64-bit all give 0.
double number(const boost::json::object& json, std::string_view key) {
    const auto* value = json.if_contains(key);
    if (!value) return 0;
    if (const auto* number = value->if_int64()) return static_cast<double>(*number);
    if (const auto* number = value->if_double()) return *number;
    return 0;
}

}  // namespace seedvalue

// Each entry pairs an HTTP method and a path with a handler that reads the seed or checks query
// values and answers through ok().
std::vector<SandboxRoute> startupRoutes() {
    return {
        {"GET", "app/init", [](SandboxCall& call) { return ok({{"appinfo", seedvalue::object(call.store.seed(), "appinfo")}}); }},
        {"GET", "misc/ping", [](SandboxCall&) { return ok({{"message", "pong"}}); }},
        {"GET", "user/bind/token",
         [](SandboxCall& call) {
             // The token and platform are only validated and nothing is stored, so every accepted
             // call gets the same empty ok.
             call.nonEmpty("token");
             call.integer("platform");
             return ok();
         }},
        {"GET", "app/first_jump_page",
         [](SandboxCall& call) { return ok({{"jump_data", seedvalue::object(call.store.seed(), "splash")}}); }},
        {"GET", "app/first_jump_statis",
         [](SandboxCall& call) {
             call.nonEmpty("id");
             // Each of the three counters must be an integer from 0 to kLargestCount; the values
             // are not kept.
             for (const char* key : {"num_display", "num_click", "num_skip"}) call.integer(key, 0, kLargestCount);
             return ok();
         }},
        {"GET", "app/app_message",
         [](SandboxCall& call) { return ok({{"banner", seedvalue::array(call.store.seed(), "banners")}}); }},
        {"GET", "user/city/list",
         [](SandboxCall& call) {
             const auto& seed = call.store.seed();
             boost::json::array cities;
             // Entries of the seed's city list that are not objects are skipped; the others are
             // reshaped by cityJSON.
             for (const auto& city : seedvalue::array(seed, "cities"))
                 if (const auto* entry = city.if_object()) cities.push_back(SandboxStore::cityJSON(*entry));
             boost::json::object answer = ok({{"city_msg", seedvalue::text(seed, "city_msg")}, {"city_list", std::move(cities)}});
             // The city of the caller's position, when it is in a service area.
             if (auto city = call.store.cityAt(call.latitude("user_lat"), call.longitude("user_lon")))
                 answer["mycity"] = SandboxStore::cityJSON(*city);
             return answer;
         }},
    };
}

}  // namespace sandbox
