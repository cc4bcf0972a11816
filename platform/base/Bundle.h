#pragma once

#include <string>

namespace base {

// What the application bundle, the operating system and the device say about themselves: the
// bundle's "CFBundleVersion" and "CFBundleShortVersionString", the system's name and version,
// and the device's model. Stand-in values; settable in tests.
struct Bundle {
    static Bundle& main();

    std::string bundleVersion = "1";             // CFBundleVersion
    std::string shortVersion = "1.0.0";          // CFBundleShortVersionString
    std::string systemVersion = "9.0";           // the operating system's version
    std::string systemName = "iPhone OS";        // the operating system's name
    std::string model = "iPhone";                // the kind of device
    std::string localizedModel = "iPhone";       // the kind of device in the user's language
    std::string resourceDirectory;               // where named resources live
};

}  // namespace base
