/*
 * Resolves paths against the base URL with Boost.URL reference resolution; an unparsable base or
 * path, or a failed resolution, gives nullopt.
 */
#include "platform/net/Session.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace net {

std::optional<std::string> Session::resolve(std::string_view path) const {
    auto base = boost::urls::parse_absolute_uri(baseURL_);
    auto reference = boost::urls::parse_uri_reference(path);
    if (!base || !reference) return std::nullopt;
    boost::urls::url resolved;
    if (!boost::urls::resolve(*base, *reference, resolved)) return std::nullopt;
    return std::string(resolved.buffer());
}

}  // namespace net
