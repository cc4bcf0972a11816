#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Dotted version comparison for the operating system and the application, and the device
// identifier that every API call sends.
namespace VersionCompare {

// first × 10000 + second × 100 + third of a dotted version ("9.0.2" gives 90002); each piece
// is read by its leading digits, missing pieces count 0, pieces after the third are ignored.
std::uint32_t versionNumber(std::string_view version);

// Whether the operating system's version is at least `version`.
bool isAboveVersion(std::string_view version);
// Whether the application's short version is at least `version`.
bool isAboveSoftwareVersion(std::string_view version);

// The device's UUID, kept in the keychain item "kmwqKeyChain"; made and stored on first use.
std::string deviceUuid();

}  // namespace VersionCompare
