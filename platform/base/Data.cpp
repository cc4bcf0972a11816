/*
 * Turns bytes into hex or Base64 text, decodes strict Base64 back to bytes, and makes random
 * version-4 UUIDs. The encoder and decoder share one 64-character alphabet, and base64Value is the
 * inverse of indexing into it. uuidString draws from a per-thread Mersenne Twister and formats the
 * bytes through hex().
 */
#include "platform/base/Data.h"

#include <array>
#include <random>

namespace base::data {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a Base64 character, or -1 for a character outside the alphabet.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// One generator per thread, seeded from the system's entropy source.
std::mt19937_64& randomGenerator()
{
    // thread_local gives each thread its own generator, so no lock is needed. Each is seeded once
    // with eight random_device values.
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

}  // namespace

std::string hex(const Bytes& bytes, bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string result;
    result.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        // The high nibble is written first, so 0xA7 becomes "a7".
        result.push_back(digits[byte >> 4]);
        result.push_back(digits[byte & 0x0f]);
    }
    return result;
}

std::string base64Encode(const Bytes& bytes)
{
    std::string result;
    // Four characters per started group of three bytes: 5 bytes reserve 8.
    result.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        result.push_back(kBase64Alphabet[(group >> 18) & 0x3f]);
        result.push_back(kBase64Alphabet[(group >> 12) & 0x3f]);
        result.push_back(kBase64Alphabet[(group >> 6) & 0x3f]);
        result.push_back(kBase64Alphabet[group & 0x3f]);
    }
    std::size_t rest = bytes.size() - i;
    // One leftover byte gives two characters and "==", two give three and "=". "M" (0x4D) makes
    // group 0x4D0000 and encodes as "TQ==".
    if (rest > 0) {
        unsigned group = bytes[i] << 16;
        if (rest == 2)
            group |= bytes[i + 1] << 8;
        result.push_back(kBase64Alphabet[(group >> 18) & 0x3f]);
        result.push_back(kBase64Alphabet[(group >> 12) & 0x3f]);
        result.push_back(rest == 2 ? kBase64Alphabet[(group >> 6) & 0x3f] : '=');
        result.push_back('=');
    }
    return result;
}

// Strict RFC 4648: the text is whole groups of four characters of the standard alphabet,
// "=" padding appears only at the end of the last group, and the unused bits before the
// padding are zero. Anything else (line breaks, spaces, missing padding, the URL alphabet)
// is refused.
std::optional<Bytes> base64Decode(std::string_view text)
{
    // An empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    Bytes result;
    result.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        std::size_t characters = last ? 4 - padding : 4;
        unsigned group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Padded positions add zero bits, so the group is always 24 bits wide.
            int value = k < characters ? base64Value(text[i + k]) : 0;
            if (value < 0)
                return std::nullopt;
            group = (group << 6) | static_cast<unsigned>(value);
        }
        // Two characters give 1 byte, three give 2 and four give 3.
        std::size_t produced = characters - 1;
        // The bits below the last produced byte must be zero. With one byte produced, "TR==" is
        // refused because 'R' (17) leaves low bits 0001, while "TQ==" passes.
        if ((group & ((1u << (8 * (3 - produced))) - 1)) != 0)
            return std::nullopt;
        for (std::size_t k = 0; k < produced; ++k)
            result.push_back(static_cast<unsigned char>(group >> (16 - 8 * k)));
    }
    return result;
}

Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

std::string textOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string uuidString()
{
    std::array<unsigned char, 16> bytes{};
    auto& generator = randomGenerator();
    // Two 64-bit draws fill the 16 bytes, least significant byte first.
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t word = generator();
        for (std::size_t k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);   // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);   // RFC 4122 variant
    std::string digits = hex(Bytes(bytes.begin(), bytes.end()), true);
    // The 32 hex digits are cut 8-4-4-4-12.
    return digits.substr(0, 8) + '-' + digits.substr(8, 4) + '-' + digits.substr(12, 4) + '-' +
           digits.substr(16, 4) + '-' + digits.substr(20);
}

}  // namespace base::data
