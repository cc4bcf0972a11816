#include "platform/base/Settings.h"

#include "platform/base/AppHome.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/JsonCodec.h"
#include "platform/base/Text.h"

#include <boost/json/serialize.hpp>
#include <cctype>
#include <cstdlib>

// settings.json is one JSON object of key → text; numbers and booleans count as their JSON
// text, other values are ignored. A missing or corrupt file gives no values.

namespace base {

namespace {

std::string environmentName(const std::string& key) {
    std::string name = "KAMURO_";
    for (unsigned char c : key) name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    return name;
}

std::map<std::string, std::string> readFile(const std::filesystem::path& file) {
    std::map<std::string, std::string> values;
    auto contents = atomicfile::read(file);
    if (!contents) return values;
    boost::json::error_code error;
    auto parsed = jsoncodec::parse(*contents, error);
    const auto* object = parsed.if_object();
    if (error || !object) return values;
    for (const auto& [key, value] : *object) {
        if (const auto* text = value.if_string()) {
            values[std::string(key)] = std::string(*text);
        } else if (value.is_number() || value.is_bool()) {
            values[std::string(key)] = boost::json::serialize(value);
        }
    }
    return values;
}

}  // namespace

Settings& Settings::shared() {
    static Settings* instance = [] {
        auto* settings = new Settings();
        settings->reload();
        return settings;
    }();
    return *instance;
}

void Settings::registerDefault(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    defaults_[key] = value;
}

std::string Settings::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return lookupLocked(key).value_or(std::string());
}

bool Settings::boolValue(const std::string& key) const {
    std::string flag = text::toLower(value(key));
    return flag == "1" || flag == "true" || flag == "yes";
}

void Settings::set(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    overrides_[key] = value;
}

void Settings::reload() {
    auto values = readFile(AppHome::path() / "settings.json");
    std::lock_guard lock(mutex_);
    file_ = std::move(values);
    overrides_.clear();
}

std::optional<std::string> Settings::lookupLocked(const std::string& key) const {
    if (auto found = overrides_.find(key); found != overrides_.end()) return found->second;
    if (const char* environment = std::getenv(environmentName(key).c_str())) return std::string(environment);
    if (auto found = file_.find(key); found != file_.end()) return found->second;
    if (auto found = defaults_.find(key); found != defaults_.end()) return found->second;
    return std::nullopt;
}

}  // namespace base
