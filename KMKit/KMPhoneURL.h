#pragma once

#include <optional>
#include <string>
#include <string_view>

// Addresses that hand a phone number to the dialler. Only the number's digits, "+" and "-" are
// kept (everything else is dropped, so a number from the server cannot add a path, a query or
// another scheme); nullopt when no digit remains.
namespace KMPhoneURL {

// "telprompt://" and the number: the dialler asks before it calls.
std::optional<std::string> telprompt(std::string_view number);
// "tel://" and the number: the dialler calls at once.
std::optional<std::string> tel(std::string_view number);

}  // namespace KMPhoneURL
