/*
 * Builds dialler URLs by filtering a number down to digits, plus and minus signs, then setting the
 * result as the host under the chosen scheme.
 */
#include "KMKit/KMPhoneURL.h"

#include <algorithm>
#include <boost/url/url.hpp>

namespace KMPhoneURL {
namespace {

std::optional<std::string> withScheme(std::string_view scheme, std::string_view number) {
    std::string kept;
    for (const char c : number) {
        if ((c >= '0' && c <= '9') || c == '+' || c == '-') kept.push_back(c);
    }
    // "(010) 8888-1234" keeps "0108888-1234", while "ext." keeps nothing and yields nullopt.
    if (std::none_of(kept.begin(), kept.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    boost::urls::url url;
    url.set_scheme(scheme);
    url.set_encoded_host(kept);   // digits, "+" and "-" need no escaping in a host
    return std::string(url.buffer());
}

}  // namespace

std::optional<std::string> telprompt(std::string_view number) { return withScheme("telprompt", number); }

std::optional<std::string> tel(std::string_view number) { return withScheme("tel", number); }

}  // namespace KMPhoneURL
