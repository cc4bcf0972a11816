#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace base {

// Deployment settings: hosts and keys that the application would otherwise build in.
// Values come, in rising priority, from registered defaults, the file settings.json in the
// application home, and environment variables KAMURO_<KEY> (key upper-cased). Values are
// never logged.
class Settings {
public:
    static Settings& shared();

    void registerDefault(const std::string& key, const std::string& value);
    std::string value(const std::string& key) const;   // empty when unknown
    bool boolValue(const std::string& key) const;      // "1", "true", "yes"
    void set(const std::string& key, const std::string& value);   // overrides everything (tests)

    void reload();   // reads settings.json of the current home again and drops overrides

private:
    Settings() = default;
    std::optional<std::string> lookupLocked(const std::string& key) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> file_;
    std::map<std::string, std::string> overrides_;
};

}  // namespace base
