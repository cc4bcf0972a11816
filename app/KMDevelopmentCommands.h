#pragma once

#include <optional>
#include <string>

// What the console's development commands do: they reach screens that no part of the
// application opens.
namespace KMDevelopmentCommands {

// "servers": pushes the hidden server settings on the key window's navigation stack; why not
// when there is none.
std::optional<std::string> pushServerSettings();

}  // namespace KMDevelopmentCommands
