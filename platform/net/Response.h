#pragma once

#include <string>

namespace net {

// How a request ended: with an HTTP answer (any status), without one (no connection, a
// broken transfer), or cancelled by its caller.
enum class Outcome { Answered, Failed, Cancelled };

// What a request delivers to its completion. `status`, `body` and `url` are set for answers
// only; `url` is the address the answer came from: the request's own unless the server
// redirected it elsewhere.
struct Response {
    Outcome outcome = Outcome::Failed;
    long status = 0;
    std::string body;
    std::string url;
    std::string error;   // why there is no answer; never holds request data

    bool isSuccess() const { return outcome == Outcome::Answered && status >= 200 && status < 300; }
};

}  // namespace net
