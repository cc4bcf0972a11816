#pragma once

#include <optional>
#include <string>

namespace base {

// Generic-password items by key, kept in one file of mode 0600 in the application home.
// A corrupt file is set aside (renamed with a ".corrupt" suffix) and the keychain starts
// empty; a file that cannot be read is kept, reads find nothing and changes fail. Keys and
// texts are UTF-8: invalid sequences are stored (and looked up) as U+FFFD.
class Keychain {
public:
    static std::optional<std::string> load(const std::string& key);
    // Replaces any earlier item; false when the item was not written.
    static bool save(const std::string& key, const std::string& value);
    static bool remove(const std::string& key);   // false when nothing was stored or the write failed
};

}  // namespace base
