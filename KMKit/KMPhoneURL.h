#pragma once

#include <optional>
#include <string>
#include <string_view>

// Addresses that hand a phone number to the dialler.
namespace KMPhoneURL {

// "telprompt://" followed by the number's digits, "+" and "-" (everything else is dropped, so a
// number from the server cannot add a path, a query or another scheme); nullopt when no digit
// remains.
std::optional<std::string> telprompt(std::string_view number);

}  // namespace KMPhoneURL
