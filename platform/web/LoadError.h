#pragma once

#include <string>

namespace web {

// Why a frame's load ended without a page: the load was replaced or stopped, took longer than
// its request allows, the address is unusable, or the server could not be reached.
struct LoadError {
    enum class Code { Cancelled, TimedOut, BadURL, CannotConnect };

    Code code = Code::CannotConnect;
    std::string url;
    std::string description;
};

}  // namespace web
