#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Bytes as text: hex, Base64 and random UUIDs.
namespace base::data {

using Bytes = std::vector<unsigned char>;

std::string hex(const Bytes& bytes, bool upperCase = false);
std::string base64Encode(const Bytes& bytes);
std::optional<Bytes> base64Decode(std::string_view text);
Bytes bytesOf(std::string_view text);
std::string textOf(const Bytes& bytes);

// A random (version 4) UUID in the platform's upper-case 8-4-4-4-12 form.
std::string uuidString();

}  // namespace base::data
