#pragma once

#include <string>
#include <string_view>
#include <vector>

// Bytes as hex or Base64 text.
namespace KMKit {

// Two lower-case hex digits per byte, high half first ({0x0A, 0xFF} gives "0aff").
std::string toHexString(const std::vector<unsigned char>& bytes);
// The same with the digits taken from a table of 16 characters; empty when the table has
// another length.
std::string toHexString(const std::vector<unsigned char>& bytes, std::string_view digits);
// Standard Base64 with "=" padding and no line breaks.
std::string toBase64String(const std::vector<unsigned char>& bytes);

}  // namespace KMKit
