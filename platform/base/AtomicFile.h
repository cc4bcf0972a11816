#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Whole-file reads and crash-safe whole-file writes for the small stores in the application home.
namespace base::atomicfile {

// The file's bytes; nullopt when it is missing or cannot be read.
std::optional<std::string> read(const std::filesystem::path& file);
// The same, telling why there are no bytes: `error` is no_such_file_or_directory for a missing
// file and another error when the file is there but cannot be read.
std::optional<std::string> read(const std::filesystem::path& file, std::error_code& error);

// Moves a file that could not be used out of the way, to `file` + ".corrupt" or, when that
// name is taken, + ".2.corrupt", ".3.corrupt", ...; an earlier copy is never replaced. False
// when it could not be moved.
bool setAside(const std::filesystem::path& file);

// Writes through a temporary file in the same folder that is flushed and then renamed over
// `file`, so a reader (or the next start after a crash) sees the old or the new contents,
// never a mix. The file is private to the user (mode 0600), also when it replaces another.
bool write(const std::filesystem::path& file, std::string_view contents);

}  // namespace base::atomicfile
