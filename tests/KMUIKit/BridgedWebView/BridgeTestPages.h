#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/net/FakeTransport.h"
#include "platform/web/WebView.h"
#include "tests/support/TaskEnvironment.h"

// Pages and steps shared by the bridge tests.
namespace bridgetest {

// An address on the service's own page host (the default "h5_base_url" is https://m.kamuro.cn/appv2/).
inline const std::string kServiceHost = "https://m.kamuro.cn/appv2/";

// A page of the service that uses the injected page script: it records the application's
// messages in `received`, answers each with {"echo": data}, and sends with ask(data), whose
// answers land in `answers`. `readyCount` counts how often the page script came up.
inline constexpr const char* kServicePage = R"(<html><head><title>Service</title><script>
    var received = [];
    var answers = [];
    var readyCount = 0;
    window.onKamuroWebBridgeReady = function (bridge) {
        readyCount++;
        bridge.init(function (data, respond) {
            received.push(data);
            respond({ echo: data });
        });
    };
    function ask(data) {
        KamuroWebBridge.send(data, function (answer) { answers.push(answer); });
    }
    function askWithoutData() {
        KamuroWebBridge.send(undefined, function (answer) { answers.push(answer); });
    }
</script></head><body></body></html>)";

// A page that defines the page object itself and speaks the wire directly: post(messages)
// queues the messages and signals, `raw` holds every message the application delivered (as
// parsed JSON), `rawText` their texts, and `fetches` counts the queue fetches.
inline constexpr const char* kWirePage = R"(<html><head><title>Wire</title><script>
    var raw = [];
    var rawText = [];
    var fetches = 0;
    var outgoing = '[]';
    var frame = document.createElement('iframe');
    document.documentElement.appendChild(frame);
    window.KamuroWebBridge = {
        own: true,
        _fetchQueue: function () {
            fetches++;
            var text = outgoing;
            outgoing = '[]';
            return text;
        },
        _handleMessageFromNative: function (text) {
            rawText.push(text);
            raw.push(JSON.parse(text));
        }
    };
    function postText(text) {
        outgoing = text;
        frame.src = 'kamurowb://__KAMUROWVJB_QUEUE_MESSAGE__/';
    }
    function post(messages) { postText(JSON.stringify(messages)); }
    function go(address) { frame.src = address; }
</script></head><body></body></html>)";

// Runs a script in the page and returns its result once the run loop has handed it over.
std::optional<std::string> evaluate(testsupport::TaskEnvironment& env, web::WebView& webView, const std::string& script);

// Loads `url` in the web view, answers it with `html` and lets everything that follows run.
void open(testsupport::TaskEnvironment& env, net::FakeTransport& server, web::WebView& webView, const std::string& url,
          const std::string& html);

}  // namespace bridgetest
