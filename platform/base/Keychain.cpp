#include "platform/base/Keychain.h"

#include "platform/base/AppHome.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/JsonCodec.h"
#include "platform/base/JsonObjectStore.h"
#include "platform/base/Text.h"

#include <boost/json/object.hpp>
#include <mutex>
#include <optional>

// The keychain file is one JSON object: item key → its text, e.g. {"kmwqKeyChain": "0C1A…"}.
// It is read on every call (no copy is kept in memory) and replaced atomically on every change.

namespace base {

namespace {

std::mutex& keychainMutex() {
    static std::mutex mutex;
    return mutex;
}

// The items of the keychain file; nullopt when the file must be kept and not written over.
std::optional<boost::json::object> readItems() {
    return readJsonObjectStore(AppHome::keychainFile());
}

// Nothing is written that would not read back: the earlier file then stays.
bool writeItems(const boost::json::object& items) {
    const auto contents = jsoncodec::serialize(items);
    return contents && atomicfile::write(AppHome::keychainFile(), *contents);
}

}  // namespace

std::optional<std::string> Keychain::load(const std::string& key) {
    std::lock_guard lock(keychainMutex());
    const auto items = readItems();
    const auto* item = items ? items->if_contains(text::replacingInvalidUtf8(key)) : nullptr;
    const auto* text = item ? item->if_string() : nullptr;
    if (!text) return std::nullopt;
    return std::string(*text);
}

bool Keychain::save(const std::string& key, const std::string& value) {
    std::lock_guard lock(keychainMutex());
    auto items = readItems();
    if (!items) return false;
    (*items)[text::replacingInvalidUtf8(key)] = text::replacingInvalidUtf8(value);
    return writeItems(*items);
}

bool Keychain::remove(const std::string& key) {
    std::lock_guard lock(keychainMutex());
    auto items = readItems();
    if (!items || items->erase(text::replacingInvalidUtf8(key)) == 0) return false;
    return writeItems(*items);
}

}  // namespace base
