#include "KMUIKit/BridgedWebView/KMOpenMessageUrlController.h"

#include "KMKit/Network/KMJSONText.h"
#include "KMUIKit/KMMessageReadState.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// The home screen, when the key window's root is a navigation stack that starts with it.
KMMessageReadState* homeScreen() {
    const auto window = ui::Window::keyWindow();
    const auto stack = window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
    if (!stack || stack->viewControllers().empty()) return nullptr;
    return dynamic_cast<KMMessageReadState*>(stack->viewControllers().front().get());
}

}  // namespace

void KMOpenMessageUrlController::setInitData(const boost::json::object& data) {
    if (const auto* address = data.if_contains("msgurl"); address && address->is_string())
        url = std::string(address->get_string());
    const auto* messageId = data.if_contains("message_id");
    // A number names the same message as its decimal text.
    const auto id = messageId ? KMJSONText::scalarText(*messageId) : std::nullopt;
    if (!id) return;
    if (auto* home = homeScreen()) home->readMessageId(*id);
}
