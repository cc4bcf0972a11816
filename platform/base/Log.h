#pragma once

#include <functional>
#include <string_view>

namespace base::log {

// Writes a line to the application's log: standard error, unless a test has installed a sink.
// Lines never carry user data, tokens or settings values.
void write(std::string_view line);

// Sends the lines to `sink` instead (tests); an empty sink restores standard error. The sink is
// dropped when the shared state is reset.
void setSink(std::function<void(std::string_view)> sink);

}  // namespace base::log
