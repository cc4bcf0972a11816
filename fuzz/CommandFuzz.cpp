// Commands from outside: the first byte's low bit chooses a URL of the application's scheme or a
// push payload (JSON); the rest is the text. Beyond not crashing: a URL is taken only with the
// scheme "kamuro", its data are UTF-8 texts, and the command written back as a URL reads back the
// same; a push is a command exactly when its "aps" object holds a text "cmd", and a malformed
// push gives neither command nor data.
#include <boost/json/object.hpp>
#include <boost/url/encode.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>
#include <boost/url/url.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/KMCommandURL.h"
#include "app/KMPushPayload.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzEnvironment.h"
#include "platform/base/JsonCodec.h"
#include "platform/base/Text.h"

namespace {

void checkURL(const std::string& text) {
    const auto parsed = KMCommandURL::parse(text);
    if (!parsed) return;
    FUZZ_CHECK(base::text::hasPrefix(text, "kamuro:"));
    boost::urls::url written;
    written.set_scheme("kamuro");
    written.set_host(parsed->command);
    std::string query;
    for (const auto& [key, value] : parsed->data) {
        FUZZ_CHECK(value.is_string());
        FUZZ_CHECK(base::text::isValidUtf8(key));
        FUZZ_CHECK(base::text::isValidUtf8(value.get_string()));
        if (!query.empty()) query += '&';
        // Everything but unreserved characters escaped, so that no "&" or "=" splits a piece.
        query += boost::urls::encode(key, boost::urls::unreserved_chars) + '=' +
                 boost::urls::encode(value.get_string(), boost::urls::unreserved_chars);
    }
    if (!query.empty()) written.set_encoded_query(query);
    const std::string encoded(written.buffer());
    const auto again = KMCommandURL::parse(encoded);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->command == parsed->command);
    FUZZ_CHECK(again->data == parsed->data);
}

void checkPush(const std::string& text) {
    const auto payload = base::jsoncodec::parseObject(text);
    if (!payload) return;
    const auto kind = KMPushPayload::kind(*payload);
    const auto command = KMPushPayload::command(*payload);
    const auto* aps = payload->if_contains("aps");
    const auto* apsObject = aps ? aps->if_object() : nullptr;
    const auto* cmd = apsObject ? apsObject->if_contains("cmd") : nullptr;
    FUZZ_CHECK(command.has_value() == (kind == KMPushPayload::Kind::Command));
    if (command) FUZZ_CHECK(cmd && cmd->is_string() && cmd->get_string() == *command);
    if (kind == KMPushPayload::Kind::Malformed) FUZZ_CHECK(KMPushPayload::data(*payload).empty());
    if (kind == KMPushPayload::Kind::Plain) FUZZ_CHECK(!cmd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzEnvironment();
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) checkPush(text);
    else checkURL(text);
    return 0;
}
