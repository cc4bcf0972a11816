#pragma once

#include <filesystem>

namespace base {

// The application's home directory and its standard folders. Nothing outside it is written.
// The default is $KAMURO_HOME, else ~/.local/share/kamuro; tests set a fresh temporary one.
class AppHome {
public:
    static std::filesystem::path path();
    static void set(const std::filesystem::path& home);   // creates the standard folders

    static std::filesystem::path documents();     // Documents/
    static std::filesystem::path preferences();   // Library/Preferences/
    static std::filesystem::path caches();        // Library/Caches/
    static std::filesystem::path tmp();           // tmp/
    static std::filesystem::path keychainFile();  // Library/keychain.json
};

}  // namespace base
