/*
 * Builds the chat tests' stage, a shown key window whose root is a navigation stack on a plain
 * screen, and reads the form fields of calls made to the fake server.
 */
#include "tests/chat/ChatStage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdk/MessagingClient.h"
#include "platform/ui/Make.h"

namespace chattest {

ChatStage::ChatStage() {
    window = ui::make<ui::Window>();
    window->makeKeyAndVisible();
    home = ui::make<PlainScreen>();
    navigation = ui::make<ui::NavigationController>(home);
    window->setRootViewController(navigation);
    // Settles the window and its stack before any test pushes a screen.
    env.runUntilIdle();
}

ChatStage::~ChatStage() {
    // Nothing of the client's thread may outlive the test's loop.
    sdk::MessagingClient::shared().waitForCallbacks();
}

Pairs ChatStage::paramsOf(const net::Request& request) {
    Pairs pairs;
    for (const auto& part : request.textParts) pairs.emplace_back(part.name, part.value);
    const auto envelope = std::find_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.first == "apikey"; });
    // Everything from the first `apikey` field onward is dropped: fields [a, b, apikey, sign]
    // become [a, b]. Without an `apikey` field, every field is kept.
    pairs.erase(envelope, pairs.end());
    return pairs;
}

Pairs ChatStage::lastParams(const std::string& route) const {
    const auto sent = server->requestsTo(route);
    // Only the latest call to the route counts; no call answers no pairs.
    return sent.empty() ? Pairs{} : paramsOf(sent.back().request);
}

// An `ASSERT` in a void helper returns only from this helper, so a test that calls it carries on
// after the failure is recorded.
void ChatStage::settleClient() { ASSERT_TRUE(sdk::MessagingClient::shared().waitForCallbacks()); }

}  // namespace chattest
