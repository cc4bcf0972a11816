#pragma once

#include <set>
#include <string_view>

// The keys of settings.json that the application reads: its own and those of the platform
// services it uses, named by the constants where they are read. A key of the file that is not
// among them is a mistake worth a warning. The console of the executable reads a few of its own.
// A setting added anywhere in the application joins this list, or its key is warned of.
namespace KMKnownSettings {

std::set<std::string_view> keys();

}  // namespace KMKnownSettings
