#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Deployment settings: hosts and keys that the application would otherwise build in.
// Values come, in rising priority, from registered defaults, the file settings.json in the
// application home, and environment variables KAMURO_<KEY> (key upper-cased). Values are
// never logged. The file is one JSON object whose values are strings, numbers or true/false;
// what is wrong with it is kept as its problem, for the program to refuse to start on.
class Settings {
public:
    static Settings& shared();
    // settings.json of the current home.
    static std::filesystem::path file();

    void registerDefault(const std::string& key, const std::string& value);
    std::string value(const std::string& key) const;   // empty when unknown
    bool boolValue(const std::string& key) const;      // "1", "true", "yes"
    void set(const std::string& key, const std::string& value);   // overrides everything (tests)

    void reload();   // reads settings.json of the current home again and drops overrides

    // Why the file read last cannot be used, on one line: where the JSON parser stopped (line
    // and column, counted from 1), that it is no object, or the first key whose value is of
    // a kind no setting holds. Nullopt when the file is fine or missing. The values that
    // could be read are kept.
    std::optional<std::string> problem() const;
    // A warning for each key of the file that is not among `known`, naming the key as a JSON
    // string (so that no character of it can break the line).
    std::vector<std::string> unknownKeyWarnings(const std::set<std::string_view>& known) const;

private:
    Settings() = default;
    std::optional<std::string> lookupLocked(const std::string& key) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> file_;
    std::map<std::string, std::string> overrides_;
    std::optional<std::string> problem_;
};

}  // namespace base
