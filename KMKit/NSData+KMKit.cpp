/*
 * Turns byte vectors into hex or Base64 text; the plain hex and Base64 forms come from base::data,
 * and the table-driven hex form is built here.
 */
#include "KMKit/NSData+KMKit.h"

#include "platform/base/Data.h"

namespace KMKit {

std::string toHexString(const std::vector<unsigned char>& bytes) { return base::data::hex(bytes); }

std::string toHexString(const std::vector<unsigned char>& bytes, std::string_view digits) {
    if (digits.size() != 16) return {};
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        // The high half picks the first digit: byte 0xA7 with table "0123456789ABCDEF" appends
        // 'A', then '7'.
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

std::string toBase64String(const std::vector<unsigned char>& bytes) { return base::data::base64Encode(bytes); }

}  // namespace KMKit
