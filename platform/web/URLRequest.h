#pragma once

#include <string>

namespace web {

// What a web view is asked to load: an absolute address and how long the load may take.
struct URLRequest {
    std::string url;
    double timeoutInterval = 60;   // seconds
};

}  // namespace web
