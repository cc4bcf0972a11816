#pragma once

#include <optional>
#include <string>

// What the console's application commands do: they reach screens that no part of the
// application opens, and hand the application what the phone's system would. Each answers
// nullopt when done, else why not.
namespace KMDevelopmentCommands {

// "servers": pushes the hidden server settings on the key window's navigation stack; why not
// when there is none.
std::optional<std::string> pushServerSettings();

// "open URL": a URL of one of the application's schemes arrives as from another application.
// Command URLs ("kamuro") go to the home's command dispatcher, which handles that scheme (the
// application delegate leaves it alone); the payment services' returns (Alipay's "kamuroipo",
// the WeChat identifier) go to the application delegate with their service as the source. A
// text that is no URL, another scheme, and a command URL before the home shows are refused.
std::optional<std::string> openURL(const std::string& url);

}  // namespace KMDevelopmentCommands
