#pragma once

#include <string>

namespace base {

// What the application bundle and the operating system say about themselves: the bundle's
// "CFBundleVersion" and "CFBundleShortVersionString", and the system version. Settable in tests.
struct Bundle {
    static Bundle& main();

    std::string bundleVersion = "1";             // CFBundleVersion
    std::string shortVersion = "1.0.0";          // CFBundleShortVersionString
    std::string systemVersion = "9.0";           // the operating system's version
    std::string resourceDirectory;               // where named resources live
};

}  // namespace base
