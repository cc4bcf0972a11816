// The page queue through the relay: the bytes are the queue text a page hands over, and also
// the payload the application sends. The handler answers every request with the data it got.
// Beyond not crashing: every message that reaches the page is JSON that the page can parse.
#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "KMUIKit/BridgedWebView/KMPageRelay.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzEnvironment.h"
#include "platform/base/JsonCodec.h"
#include "platform/base/Text.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/Make.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"

namespace {

// Made for the first input; destroyed at exit, before the environment it stands on.
struct Page {
    testsupport::TaskEnvironment& env = fuzzEnvironment();
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<web::WebView> webView = ui::make<web::WebView>(ui::Rect(0, 0, 320, 480));
    std::shared_ptr<KMPageRelay> relay = KMPageRelay::bridgeForWebView(
        webView, [](const KMPageRelay::Data& data, const KMPageRelay::Responder& respond) { respond(data); });

    Page() { bridgetest::open(env, *server, *webView, bridgetest::kServiceHost + "wire.html", bridgetest::kWirePage); }

    std::string evaluate(const std::string& script) { return bridgetest::evaluate(env, *webView, script).value_or("none"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Page page;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    page.evaluate("raw = []; rawText = [];");

    // A page's strings are always well-formed: it hands over the text with invalid bytes replaced.
    const std::string queueText = boost::json::serialize(boost::json::string(base::text::replacingInvalidUtf8(bytes)));
    page.evaluate("postText(" + queueText + ")");
    boost::system::error_code error;
    const boost::json::value payload = base::jsoncodec::parse(bytes, error);
    page.relay->send(error ? boost::json::value(boost::json::string(bytes)) : payload);
    page.env.runUntilIdle();

    FUZZ_CHECK(page.evaluate("String(rawText.length >= 1)") == "true");   // at least the application's own message
    FUZZ_CHECK(page.evaluate("String(raw.length == rawText.length)") == "true");
    return 0;
}
