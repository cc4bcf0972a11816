#pragma once

#include <optional>
#include <string>

// The command behind an order page's offer line: the server's offer address with the chosen
// car as a percent-encoded "carid" parameter (left out without a car); none without an address
// or when the address does not parse.
std::optional<std::string> KMOfferCommand(const std::optional<std::string>& recommendUrl,
                                          const std::optional<std::string>& carId);
