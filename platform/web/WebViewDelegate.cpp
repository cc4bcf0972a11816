/*
 * Gives every delegate operation its default: any navigation is allowed, and start, finish and
 * failure events are ignored.
 */
#include "platform/web/WebViewDelegate.h"

namespace web {

bool WebViewDelegate::shouldStartLoad(WebView&, const URLRequest&, NavigationType) { return true; }
void WebViewDelegate::didStartLoad(WebView&) {}
void WebViewDelegate::didFinishLoad(WebView&) {}
void WebViewDelegate::didFailLoad(WebView&, const LoadError&) {}

}  // namespace web
