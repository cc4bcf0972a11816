/*
 * Compares dotted versions by folding each into one number, and gives the device an identifier
 * that stays the same: read from the keychain when one is stored there, otherwise newly made and
 * saved, or held in memory for the run when saving fails.
 */
#include "KMKit/UIDevice+VersionCompare.h"

#include "platform/base/Bundle.h"
#include "platform/base/Data.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/base/SharedValue.h"
#include "platform/base/Text.h"

namespace VersionCompare {

namespace {
constexpr const char* kDeviceUuidKey = "kmwqKeyChain";
}  // namespace

std::uint32_t versionNumber(std::string_view version) {
    const auto pieces = base::text::split(version, ".");
    std::uint32_t number = 0;
    std::uint32_t weight = 10000;
    // The three pieces get weights 10000, 100 and 1: "10.3" gives 100000 + 300 + 0 = 100300. A
    // piece above 99 spills into the next place.
    for (std::size_t i = 0; i < 3; ++i, weight /= 100) {
        const std::int64_t piece = i < pieces.size() ? base::text::integerValue(pieces[i]) : 0;
        number += static_cast<std::uint32_t>(piece) * weight;
    }
    return number;
}

bool isAboveVersion(std::string_view version) {
    return versionNumber(base::Bundle::main().systemVersion) >= versionNumber(version);
}

bool isAboveSoftwareVersion(std::string_view version) {
    return versionNumber(base::Bundle::main().shortVersion) >= versionNumber(version);
}

std::string deviceUuid() {
    // The id of this run when the keychain could not keep one: a new id with every call would
    // make each request look like another device.
    static base::SharedValue<std::optional<std::string>> runId;
    if (*runId) return **runId;
    // An empty stored id counts as none and is replaced by a new one.
    if (auto stored = base::Keychain::load(kDeviceUuidKey); stored && !stored->empty()) return *stored;
    std::string uuid = base::data::uuidString();
    if (!base::Keychain::save(kDeviceUuidKey, uuid)) {
        *runId = uuid;
        base::log::write("device id: the keychain cannot store it; one id is used for this run");
    }
    return uuid;
}

}  // namespace VersionCompare
