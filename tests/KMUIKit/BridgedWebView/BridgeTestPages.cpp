/*
 * Shared steps for the bridge tests. evaluate() runs a script and returns what its callback stored
 * once the run loop is idle. open() loads an address, then answers it from the fake server by the
 * address's path.
 */
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"

#include <boost/url/parse.hpp>
#include <gtest/gtest.h>

namespace bridgetest {

std::optional<std::string> evaluate(testsupport::TaskEnvironment& env, web::WebView& webView, const std::string& script) {
    std::optional<std::string> result;
    // If the callback has not run by the time the loop is idle, the result stays empty.
    webView.evaluateJavaScript(script, [&result](const std::optional<std::string>& value) { result = value; });
    env.runUntilIdle();
    return result;
}

void open(testsupport::TaskEnvironment& env, net::FakeTransport& server, web::WebView& webView, const std::string& url,
          const std::string& html) {
    webView.loadRequest({url});
    env.runUntilIdle();
    const auto parsed = boost::urls::parse_uri(url);
    ASSERT_TRUE(parsed) << url;
    // The fake server is answered by the URL's path alone, so the host is never matched.
    ASSERT_TRUE(server.answerRaw(std::string(parsed->path()), html)) << "no open request for " << url;
    env.runUntilIdle();
}

}  // namespace bridgetest
