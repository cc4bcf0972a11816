#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <string>

inline constexpr const char* kKMNetworkErrorMessage = "网络错误";
inline constexpr const char* kKMTimeoutMessage = "网络超时";

// The outcome of every server call, successes included: errorCode 0 for success, the server's
// "code" otherwise, or -1 for the client's own failures ("网络错误", "网络超时").
class KMRequestError {
public:
    KMRequestError() = default;
    KMRequestError(std::int64_t code, std::string message) : errorCode(code), errorMessage(std::move(message)) {}

    // The status an answer carries. "code" is read as a 32-bit integer from a number or
    // numeric text (a missing, null, object or array value gives 0); "message" is kept when
    // it is text, written out when it is a number, and none (empty) otherwise.
    static KMRequestError fromAnswer(const boost::json::object& answer);

    std::int64_t errorCode = 0;
    std::string errorMessage;   // empty when there is none
};
