#pragma once

#include <optional>
#include <string>

namespace base {

// Generic-password items by key, kept in one file of mode 0600 in the application home.
class Keychain {
public:
    static std::optional<std::string> load(const std::string& key);
    static bool save(const std::string& key, const std::string& value);   // replaces any earlier item
    static bool remove(const std::string& key);   // false when nothing was stored or the write failed
};

}  // namespace base
