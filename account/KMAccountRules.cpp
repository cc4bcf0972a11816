/*
 * Implements the shared account checks: both length tests count UTF-16 units of the text, the sent
 * test compares the answer's code with two fixed values, and the failure text falls back to a
 * fixed key.
 */
#include "account/KMAccountRules.h"

#include <cstdint>

#include "KMKit/Network/KMRequestError.h"
#include "platform/base/Text.h"

namespace KMAccountRules {

namespace {

constexpr std::int64_t kCodeSent = 0;
constexpr std::int64_t kCodeAlreadySent = 60004;   // a code sent a moment ago still holds

}  // namespace

bool isAcceptedMobile(std::string_view mobile) { return base::text::utf16Length(mobile) > 10; }

bool isElevenCharacters(std::string_view mobile) { return base::text::utf16Length(mobile) == 11; }

bool codeWasSent(const KMRequestError& error) { return error.errorCode == kCodeSent || error.errorCode == kCodeAlreadySent; }

std::string failureText(const KMRequestError& error) {
    return error.errorMessage.empty() ? kNetworkFailedText : error.errorMessage;
}

}  // namespace KMAccountRules
