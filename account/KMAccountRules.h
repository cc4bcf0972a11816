#pragma once

#include <string>
#include <string_view>

class KMRequestError;

// The checks and messages the account screens share.
namespace KMAccountRules {

// The toast of a refused or failed server call whose answer carries no message.
inline constexpr const char* kNetworkFailedText = "NetworkFailed";

// The log-in and the logged-in phone change accept any number of more than ten characters
// (UTF-16 units); neither an upper limit nor the characters are tested.
bool isAcceptedMobile(std::string_view mobile);
// The phone change without log-in wants exactly eleven characters.
bool isElevenCharacters(std::string_view mobile);

// A verification code request's answer counts as sent: a new code (0), or a code sent a moment
// ago that still holds (60004).
bool codeWasSent(const KMRequestError& error);

// The answer's message, or kNetworkFailedText when it has none.
std::string failureText(const KMRequestError& error);

}  // namespace KMAccountRules
