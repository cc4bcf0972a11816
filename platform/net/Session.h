#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace net {

// An HTTP client's base URL: the paths of its calls are resolved against it.
class Session {
public:
    explicit Session(std::string baseURL) : baseURL_(std::move(baseURL)) {}

    const std::string& baseURL() const { return baseURL_; }

    // `path` resolved against the base URL ("app/init" gives the base URL followed by
    // "app/init"); an absolute URL stays as it is. nullopt when either is not a URL.
    std::optional<std::string> resolve(std::string_view path) const;

private:
    std::string baseURL_;
};

}  // namespace net
