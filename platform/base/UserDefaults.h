#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace base {

// The user-defaults store: typed values by key, kept as one JSON file in the application
// home (Library/Preferences/defaults.json, written atomically). Writes stay in memory until
// synchronize(), the application entering the background or terminating, or process end.
// A corrupt file is set aside (renamed with a ".corrupt" suffix, never over an earlier copy)
// and the store starts empty. A file that cannot be read is kept: the store starts empty and
// every write fails until the file is read again. Nothing is kept that the file could not hold:
// a setter refuses (answers false, stores nothing) a NaN or infinity and a value nested deeper
// than the file allows, and replaces invalid UTF-8 in texts and keys by U+FFFD. Thread-safe.
class UserDefaults {
public:
    static UserDefaults& standard();

    // Each answers false when the value was refused.
    bool setObject(const std::string& key, boost::json::value value);   // null removes
    bool setString(const std::string& key, const std::string& value);
    bool setInteger(const std::string& key, std::int64_t value);
    bool setDouble(const std::string& key, double value);
    bool setBool(const std::string& key, bool value);
    bool setData(const std::string& key, const std::vector<unsigned char>& bytes);
    void removeObject(const std::string& key);

    boost::json::value objectForKey(const std::string& key) const;   // null when missing
    bool hasKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;   // numbers as decimal text
    std::int64_t integerForKey(const std::string& key) const;   // 0 when missing
    double doubleForKey(const std::string& key) const;          // 0 when missing
    bool boolForKey(const std::string& key) const;              // false when missing
    std::optional<std::vector<unsigned char>> dataForKey(const std::string& key) const;
    std::optional<boost::json::object> dictionaryForKey(const std::string& key) const;
    std::optional<boost::json::array> arrayForKey(const std::string& key) const;

    // Writes pending changes to disk; false when the write failed (the earlier file then stays).
    bool synchronize();

    // Drops the in-memory store (without writing) and reads the file of the current home again.
    void reload();

private:
    UserDefaults();
    void loadLocked();
    bool writeLocked();
    void observeLifecycle();
    bool store(const std::string& key, boost::json::value value);
    const boost::json::value* findLocked(const std::string& key) const;

    mutable std::mutex mutex_;
    boost::json::object values_;
    std::filesystem::path file_;   // the file the values were read from and are written to
    bool dirty_ = false;
    bool keepFile_ = false;   // the file could not be read (or set aside) and must not be written over
};

}  // namespace base
