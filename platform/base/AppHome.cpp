/*
 * Works out the application's home folder once, on first use, and builds the paths of its standard
 * subfolders from it. path() and set() share one mutex-guarded optional path. The first path()
 * call fills it from the environment and creates the folders, and set() can replace it at any
 * time. Every accessor calls path(), so it follows the latest home.
 */
#include "platform/base/AppHome.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace base {

namespace {

// A function-local static exists before its first use, whatever order the statics of other files
// are set up in.
std::mutex& homeMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::filesystem::path>& currentHome() {
    static std::optional<std::filesystem::path> home;
    return home;
}

// $KAMURO_HOME, else ~/.local/share/kamuro (the user's folder from $HOME or the password file).
std::filesystem::path defaultHome() {
    // An empty KAMURO_HOME counts as unset. A relative one is made absolute against the working
    // directory at that moment, or kept as given if that fails.
    if (const char* configured = std::getenv("KAMURO_HOME"); configured && *configured) {
        std::error_code error;
        auto absolute = std::filesystem::absolute(configured, error);
        return error ? std::filesystem::path(configured) : absolute;
    }
    std::filesystem::path user;
    if (const char* home = std::getenv("HOME"); home && *home) {
        user = home;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        user = entry->pw_dir;
    }
    return user / ".local" / "share" / "kamuro";
}

void createFolders(const std::filesystem::path& home) {
    for (const char* folder : {"Documents", "Library/Preferences", "Library/Caches", "tmp"}) {
        std::error_code ignored;   // a missing folder shows up as a failed write later
        std::filesystem::create_directories(home / folder, ignored);
    }
}

}  // namespace

std::filesystem::path AppHome::path() {
    std::lock_guard lock(homeMutex());
    auto& home = currentHome();
    // Only the first call reads the environment; later changes to KAMURO_HOME or HOME are not seen
    // unless set() is called.
    if (!home) {
        home = defaultHome();
        createFolders(*home);
    }
    return *home;
}

void AppHome::set(const std::filesystem::path& home) {
    std::lock_guard lock(homeMutex());
    currentHome() = home;
    createFolders(home);
}

std::filesystem::path AppHome::documents() { return path() / "Documents"; }
std::filesystem::path AppHome::preferences() { return path() / "Library" / "Preferences"; }
std::filesystem::path AppHome::caches() { return path() / "Library" / "Caches"; }
std::filesystem::path AppHome::tmp() { return path() / "tmp"; }
std::filesystem::path AppHome::keychainFile() { return path() / "Library" / "keychain.json"; }

}  // namespace base
