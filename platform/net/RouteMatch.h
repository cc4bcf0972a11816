#pragma once

#include <cstddef>
#include <string_view>

// Routes, as the test transports answer by them: a route is the end of a URL path, on a segment
// boundary ("app/init" matches "/slapi/app/init" but not "/slapi/myapp/init"); the empty route
// matches every path.
namespace net {

inline bool routeMatches(std::string_view path, std::string_view route) {
    if (route.empty()) return true;
    if (!path.ends_with(route)) return false;
    return path.size() == route.size() || route.front() == '/' || path[path.size() - route.size() - 1] == '/';
}

// The value of the longest route of `routes` (a map from route to value) that matches `path`,
// the first in map order among equally long ones; nullptr when none matches.
template <typename RouteMap>
const typename RouteMap::mapped_type* longestRouteMatch(const RouteMap& routes, std::string_view path) {
    const typename RouteMap::mapped_type* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [route, value] : routes) {
        if (routeMatches(path, route) && (!best || route.size() > bestLength)) {
            best = &value;
            bestLength = route.size();
        }
    }
    return best;
}

}  // namespace net
