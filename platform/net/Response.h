#pragma once

#include <string>

namespace net {

// How a request ended: with an HTTP answer (any status), without one (no connection, a
// broken transfer), or cancelled by its caller.
enum class Outcome { Answered, Failed, Cancelled };

// What a request delivers to its completion. `status` and `body` are set for answers only.
struct Response {
    Outcome outcome = Outcome::Failed;
    long status = 0;
    std::string body;
    std::string error;   // why there is no answer; never holds request data

    bool isSuccess() const { return outcome == Outcome::Answered && status >= 200 && status < 300; }
};

}  // namespace net
