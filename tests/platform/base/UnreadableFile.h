#pragma once

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// Ways to leave a store's file in place so that reading it fails, for the storage tests.
namespace basetest {

enum class Unreadable {
    NoReadPermission,   // mode 000; the super-user reads it anyway
    LinkToFolder,       // the file is a link to a folder: opening works, reading fails
};

inline const char* nameOf(Unreadable way) {
    return way == Unreadable::NoReadPermission ? "no read permission" : "a link to a folder";
}

// Makes the existing `file` unreadable; false when this process can still read it.
inline bool makeUnreadable(const std::filesystem::path& file, Unreadable way) {
    if (way == Unreadable::NoReadPermission) {
        std::filesystem::permissions(file, std::filesystem::perms::none);
        return ::access(file.c_str(), R_OK) != 0;
    }
    auto folder = file;
    folder += ".folder";
    std::filesystem::create_directory(folder);
    std::filesystem::remove(file);
    std::filesystem::create_directory_symlink(folder, file);
    return true;
}

// The file's identity: it changes when the file is replaced or moved away (0 when missing).
inline ino_t identityOf(const std::filesystem::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace basetest
