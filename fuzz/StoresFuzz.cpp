// The stored files: the bytes as the defaults file, the keychain file, the settings file and a
// persisted model's stored copy. Beyond not crashing: whatever was read is kept over a write
// and a reload, a new value stored beside it reads back, and nothing written is unreadable.
#include <boost/json/object.hpp>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "KMKit/KMAppInitModel.h"
#include "fuzz/FuzzCheck.h"
#include "platform/base/AppHome.h"
#include "platform/base/Data.h"
#include "platform/base/JsonCodec.h"
#include "platform/base/Keychain.h"
#include "platform/base/Settings.h"
#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"
#include "fuzz/FuzzEnvironment.h"

namespace {

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Corrupt files are set aside beside the store; one input's copies must not pile up.
void removeSetAsideCopies(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (base::text::hasSuffix(entry.path().filename().string(), ".corrupt")) std::filesystem::remove(entry.path());
    }
}

void checkDefaults(const std::string& bytes, const std::optional<boost::json::object>& file) {
    auto& defaults = base::UserDefaults::standard();
    writeFile(base::AppHome::preferences() / "defaults.json", bytes);
    defaults.reload();
    if (file) {
        for (const auto& [key, value] : *file) FUZZ_CHECK(defaults.objectForKey(key) == value);
    }
    FUZZ_CHECK(defaults.setString("fuzz.text", bytes));
    boost::system::error_code error;
    const boost::json::value value = base::jsoncodec::parse(bytes, error);
    const bool storable = !error && base::jsoncodec::storable(value, base::jsoncodec::kMaxDepth - 1).has_value();
    if (!error) FUZZ_CHECK(defaults.setObject("fuzz.value", value) == storable);
    FUZZ_CHECK(defaults.synchronize());
    defaults.reload();
    FUZZ_CHECK(defaults.stringForKey("fuzz.text") == base::text::replacingInvalidUtf8(bytes));
    if (storable) FUZZ_CHECK(defaults.objectForKey("fuzz.value") == value);
    if (file) {
        for (const auto& [key, value] : *file) {
            if (key != "fuzz.text" && key != "fuzz.value") FUZZ_CHECK(defaults.objectForKey(key) == value);
        }
    }
    removeSetAsideCopies(base::AppHome::preferences());
}

void checkKeychain(const std::string& bytes, const std::optional<boost::json::object>& file) {
    writeFile(base::AppHome::keychainFile(), bytes);
    FUZZ_CHECK(base::Keychain::save("fuzz.item", bytes));
    FUZZ_CHECK(base::Keychain::load("fuzz.item") == base::text::replacingInvalidUtf8(bytes));
    if (file) {
        for (const auto& [key, value] : *file) {
            if (key != "fuzz.item" && value.is_string()) FUZZ_CHECK(base::Keychain::load(key) == std::string(value.get_string()));
        }
    }
    removeSetAsideCopies(base::AppHome::keychainFile().parent_path());
}

bool hasEnvironmentOverride(std::string_view key) {
    std::string name = "KAMURO_";
    for (unsigned char c : key) name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    return std::getenv(name.c_str()) != nullptr;
}

// A file is refused (one line telling why) exactly when it is no JSON object or holds a value
// no setting can; every key of a held value that nobody knows gets a warning of one line.
void checkSettings(const std::string& bytes, const std::optional<boost::json::object>& file) {
    writeFile(base::AppHome::path() / "settings.json", bytes);
    auto& settings = base::Settings::shared();
    settings.reload();
    const auto problem = settings.problem();
    if (problem) FUZZ_CHECK(problem->find('\n') == std::string::npos);
    if (!file) {
        FUZZ_CHECK(problem.has_value());
        return;
    }
    std::size_t held = 0;
    for (const auto& [key, value] : *file) {
        if (value.is_string() || value.is_number() || value.is_bool()) ++held;
        if (hasEnvironmentOverride(key)) continue;
        const std::string text = settings.value(key);
        if (value.is_string()) FUZZ_CHECK(text == std::string_view(value.get_string()));
        if (value.is_number()) FUZZ_CHECK(text.find_first_of("IN") == std::string::npos);   // no Infinity, NaN
    }
    FUZZ_CHECK(problem.has_value() == (held < file->size()));
    const auto warnings = settings.unknownKeyWarnings({});
    FUZZ_CHECK(warnings.size() == held);
    for (const auto& warning : warnings) FUZZ_CHECK(warning.find('\n') == std::string::npos);
}

void checkPersistedModel(const std::string& bytes) {
    auto& defaults = base::UserDefaults::standard();
    KMAppInitModel model;
    FUZZ_CHECK(defaults.setData(model.storageKey(), base::data::bytesOf(bytes)));
    if (!model.load()) return;
    if (!model.commit()) {
        FUZZ_CHECK(!base::jsoncodec::serialize(model.toJSONObject()));
        return;
    }
    FUZZ_CHECK(defaults.synchronize());
    defaults.reload();
    KMAppInitModel loaded;
    FUZZ_CHECK(loaded.load());
    FUZZ_CHECK(loaded.toJSONObject() == model.toJSONObject());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzEnvironment();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto file = base::jsoncodec::parseObject(bytes);
    checkDefaults(bytes, file);
    checkKeychain(bytes, file);
    checkSettings(bytes, file);
    checkPersistedModel(bytes);
    return 0;
}
