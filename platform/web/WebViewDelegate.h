#pragma once

#include "platform/web/LoadError.h"
#include "platform/web/NavigationType.h"
#include "platform/web/URLRequest.h"

namespace web {

class WebView;

// Receives a web view's navigation decisions and load events, one call per frame. A refused
// navigation is followed by none of the load events. Every operation has a default: allow
// the navigation, ignore the event.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    virtual bool shouldStartLoad(WebView& webView, const URLRequest& request, NavigationType navigationType);
    virtual void didStartLoad(WebView& webView);
    virtual void didFinishLoad(WebView& webView);
    virtual void didFailLoad(WebView& webView, const LoadError& error);
};

}  // namespace web
