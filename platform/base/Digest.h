#pragma once

#include <string>
#include <string_view>

namespace base {

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits: a file name that stands
// for an outside text (a URL) without carrying any of it.
std::string sha256Hex(std::string_view bytes);

}  // namespace base
