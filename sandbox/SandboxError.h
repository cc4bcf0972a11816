#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace sandbox {

// The error codes the sandbox answers with, in the service's envelope {"code", "message"}.
namespace codes {
inline constexpr std::int64_t kBadKey = 40001;          // "apikey" missing or wrong
inline constexpr std::int64_t kBadParameter = 40002;    // a parameter missing or malformed
inline constexpr std::int64_t kNotFound = 40401;        // no such endpoint, order, car...
inline constexpr std::int64_t kWrongMethod = 40501;     // the endpoint takes the other method
inline constexpr std::int64_t kTooLarge = 41301;        // the body or an upload is too large
inline constexpr std::int64_t kInternal = 50001;        // the sandbox failed (a bug of its own)
inline constexpr std::int64_t kNotLoggedIn = 60001;     // the call needs a logged-in user
inline constexpr std::int64_t kWrongCode = 60002;       // the verification code does not match
inline constexpr std::int64_t kCodeAlreadySent = 60004; // a code is still valid; it counts as sent
inline constexpr std::int64_t kRefused = 70001;         // the state does not allow it (paid, cancelled, no balance)
}  // namespace codes

// Ends a call with an error answer: the HTTP status and the envelope's code and message.
struct SandboxError : std::runtime_error {
    SandboxError(std::int64_t code, const std::string& message, int status = 200)
        : std::runtime_error(message), code(code), status(status) {}
    std::int64_t code;
    int status;
};

}  // namespace sandbox
