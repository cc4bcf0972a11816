/*
 * Moves whole files between disk and memory with plain POSIX calls. read() loops until end of
 * file, and write() goes through a temporary file, flush, rename and folder flush, in that order.
 * setAside() renames an unusable file to the first free ".corrupt" name.
 */
#include "platform/base/AtomicFile.h"

#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base::atomicfile {

namespace {

bool writeAll(int fd, std::string_view contents) {
    // write() may take fewer bytes than offered, so the rest is sent again. For 10000 bytes with
    // 4096 taken, the loop goes on with the last 5904.
    while (!contents.empty()) {
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a failure here leaves correct contents, so it is not an error.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<std::string> read(const std::filesystem::path& file) {
    std::error_code error;
    return read(file, error);
}

std::optional<std::string> read(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error.assign(errno, std::generic_category());
        return std::nullopt;
    }
    std::string contents;
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is retried rather than reported.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error.assign(errno, std::generic_category());
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) {
            ::close(fd);
            return contents;
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
}

bool setAside(const std::filesystem::path& file) {
    constexpr int kMaxCopies = 1000;
    // Copy 1 is file.corrupt, copy 2 is file.2.corrupt, and so on up to file.1000.corrupt. When
    // all are taken the result is false.
    for (int copy = 1; copy <= kMaxCopies; ++copy) {
        auto aside = file;
        if (copy > 1) {
            aside += ".";
            aside += std::to_string(copy);
        }
        aside += ".corrupt";
        std::error_code error;
        // symlink_status counts a dangling link as a taken name, as well as a name whose status
        // cannot be read.
        if (std::filesystem::symlink_status(aside, error).type() != std::filesystem::file_type::not_found) continue;
        std::filesystem::rename(file, aside, error);
        // A failed rename ends the search at once instead of trying the next name.
        return !error;
    }
    return false;
}

bool write(const std::filesystem::path& file, std::string_view contents) {
    std::string temporary = file.string() + ".XXXXXX";
    // mkostemp fills in the X's with a unique name and creates the file exclusively. Being in the
    // target's folder, the later rename stays on one filesystem.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The mode is set before any byte is written, so the contents are never readable by others.
    // Each step runs only if the previous one succeeded.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    // The descriptor is closed on every path, and a failing close also fails the write.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(file.parent_path());
    return true;
}

}  // namespace base::atomicfile
