#include "platform/base/Keychain.h"

#include "platform/base/AppHome.h"
#include "platform/base/AtomicFile.h"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <mutex>

// The keychain file is one JSON object: item key → its text, e.g. {"kmwqKeyChain": "0C1A…"}.
// It is read on every call (no copy is kept in memory) and replaced atomically on every change.

namespace base {

namespace {

std::mutex& keychainMutex() {
    static std::mutex mutex;
    return mutex;
}

// The items of the current keychain file; missing or corrupt files hold none.
boost::json::object readItems() {
    auto contents = atomicfile::read(AppHome::keychainFile());
    if (!contents) return {};
    boost::json::error_code error;
    auto parsed = boost::json::parse(*contents, error);
    auto* items = parsed.if_object();
    return !error && items ? std::move(*items) : boost::json::object();
}

bool writeItems(const boost::json::object& items) {
    return atomicfile::write(AppHome::keychainFile(), boost::json::serialize(items));
}

}  // namespace

std::optional<std::string> Keychain::load(const std::string& key) {
    std::lock_guard lock(keychainMutex());
    auto items = readItems();
    const auto* item = items.if_contains(key);
    const auto* text = item ? item->if_string() : nullptr;
    if (!text) return std::nullopt;
    return std::string(*text);
}

bool Keychain::save(const std::string& key, const std::string& value) {
    std::lock_guard lock(keychainMutex());
    auto items = readItems();
    items[key] = value;
    return writeItems(items);
}

bool Keychain::remove(const std::string& key) {
    std::lock_guard lock(keychainMutex());
    auto items = readItems();
    if (items.erase(key) == 0) return false;
    return writeItems(items);
}

}  // namespace base
