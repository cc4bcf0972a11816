#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and crash-safe whole-file writes for the small stores in the application home.
namespace base::atomicfile {

// The file's bytes; nullopt when it is missing or cannot be read.
std::optional<std::string> read(const std::filesystem::path& file);

// Writes through a temporary file in the same folder that is flushed and then renamed over
// `file`, so a reader (or the next start after a crash) sees the old or the new contents,
// never a mix. The file is private to the user (mode 0600), also when it replaces another.
bool write(const std::filesystem::path& file, std::string_view contents);

}  // namespace base::atomicfile
