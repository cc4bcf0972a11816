#include "app/KMCommandURL.h"

#include <boost/url/decode_view.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/pct_string_view.hpp>

#include "platform/base/Text.h"

namespace {

constexpr const char* kScheme = "kamuro";

// The percent-decoded text, or none when an escape is malformed or the bytes are no UTF-8.
std::optional<std::string> decoded(const std::string& piece) {
    // Fails on malformed escapes such as a "%" not followed by two hex digits.
    const auto escaped = boost::urls::make_pct_string_view(piece);
    if (!escaped) return std::nullopt;
    std::string text;
    escaped->decode({}, boost::urls::string_token::assign_to(text));
    // Decoded bytes that do not survive the round trip through UTF-16 are rejected.
    if (base::text::fromUtf16(base::text::toUtf16(text)) != text) return std::nullopt;
    return text;
}

}  // namespace

std::optional<KMCommandURL> KMCommandURL::parse(const std::string& text) {
    const auto url = boost::urls::parse_uri_reference(text);
    if (!url || url->scheme() != kScheme) return std::nullopt;
    KMCommandURL result;
    result.command = url->host();
    if (!url->has_query()) return result;
    for (const auto& part : base::text::split(std::string(url->encoded_query()), "&")) {
        const auto pieces = base::text::split(part, "=");
        // "a=b=c" splits into three pieces and is skipped.
        if (pieces.size() > 2) continue;
        const auto key = decoded(pieces[0]);
        const auto value = pieces.size() == 2 ? decoded(pieces[1]) : std::optional<std::string>("");
        if (!key || !value) continue;
        result.data[*key] = *value;
    }
    return result;
}
