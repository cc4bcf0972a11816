#pragma once

#include "platform/web/LoadError.h"
#include "platform/web/NavigationType.h"
#include "platform/web/URLRequest.h"

namespace web {

// What a web engine reports to the view that hosts it, one call per frame: whether a
// navigation may start, and when a frame's load starts, finishes or fails.
class WebEngineClient {
public:
    virtual bool engineShouldStartLoad(const URLRequest& request, NavigationType navigationType) = 0;
    virtual void engineDidStartLoad() = 0;
    virtual void engineDidFinishLoad() = 0;
    virtual void engineDidFailLoad(const LoadError& error) = 0;

protected:
    ~WebEngineClient() = default;
};

}  // namespace web
