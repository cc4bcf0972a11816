#include "tests/chat/ChatStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/sdk/MessagingClient.h"
#include "platform/ui/Make.h"

namespace chattest {

namespace {

void eachView(const std::function<void(const std::shared_ptr<ui::View>&)>& visit) {
    std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& view) {
        visit(view);
        for (const auto& child : view->subviews()) walk(child);
    };
    for (const auto& shown : ui::Window::visibleWindows()) walk(shown);
}

}  // namespace

ChatStage::ChatStage() {
    window = ui::make<ui::Window>();
    window->makeKeyAndVisible();
    home = ui::make<PlainScreen>();
    navigation = ui::make<ui::NavigationController>(home);
    window->setRootViewController(navigation);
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
    pairs.erase(envelope, pairs.end());
    return pairs;
}

Pairs ChatStage::lastParams(const std::string& route) const {
    const auto sent = server->requestsTo(route);
    return sent.empty() ? Pairs{} : paramsOf(sent.back().request);
}

std::vector<std::shared_ptr<ui::ProgressIndicator>> ChatStage::shownIndicators(ui::ProgressIndicatorMode mode) const {
    std::vector<std::shared_ptr<ui::ProgressIndicator>> found;
    eachView([&](const std::shared_ptr<ui::View>& view) {
        auto indicator = std::dynamic_pointer_cast<ui::ProgressIndicator>(view);
        if (indicator && indicator->isShown() && indicator->mode() == mode) found.push_back(indicator);
    });
    return found;
}

std::vector<std::string> ChatStage::toasts() const {
    std::vector<std::string> texts;
    for (const auto& notice : shownIndicators(ui::ProgressIndicatorMode::Text)) texts.push_back(notice->labelText());
    return texts;
}

void ChatStage::settleClient() { ASSERT_TRUE(sdk::MessagingClient::shared().waitForCallbacks()); }

}  // namespace chattest
