#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/Data.h"

namespace base {

// A small key-value store on disk: one file per key in its folder, named by the SHA-256 digest
// of the key (so no key can choose a path), each written atomically (a reader sees the old or
// the new value, never a mix). Thread-safe: the calls of all threads are serialised.
class KeyValueStore {
public:
    explicit KeyValueStore(std::filesystem::path folder) : folder_(std::move(folder)) {}
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Stores the value under the key, creating the folder when needed; false when it could not
    // be written (the old value, if any, stays).
    bool setData(const std::string& key, const data::Bytes& value);
    // The stored value; nullopt when there is none or it cannot be read.
    std::optional<data::Bytes> dataForKey(const std::string& key) const;
    bool containsKey(const std::string& key) const;
    // Removes the value; nothing when there is none.
    void removeKey(const std::string& key);

    const std::filesystem::path& folder() const { return folder_; }
    // Where the value of the key is kept.
    std::filesystem::path fileForKey(const std::string& key) const;

private:
    mutable std::mutex mutex_;
    const std::filesystem::path folder_;
};

}  // namespace base
