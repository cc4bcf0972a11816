#pragma once

#include <boost/json/fwd.hpp>
#include <filesystem>
#include <optional>

namespace base {

// Reads a small store kept as one JSON object in a file. No file gives an empty object; a
// file that is not a JSON object is set aside (see atomicfile::setAside) and gives an empty
// object. Nothing (nullopt) when the file is there but cannot be read, or a corrupt one cannot
// be moved: the caller must then keep the file as it is and refuse to write over it.
std::optional<boost::json::object> readJsonObjectStore(const std::filesystem::path& file);

}  // namespace base
