/*
 * Handles each "header" command by updating the kept title or right button from the page's "type",
 * "text" and "uuid", then answering success. Title and button are then handed to the screen when
 * it is a home container. A tap on the button sends "click" back to the page.
 */
#include "KMUIKit/BridgedWebView/KMCaptialHeadBridgeAction.h"

#include <boost/json/object.hpp>

#include "KMKit/Network/KMJSONText.h"
#include "KMUIKit/KMHomeContainerViewController.h"
#include "platform/base/Text.h"

namespace {

std::optional<std::string> textOf(const boost::json::object& data, const char* key) {
    const boost::json::value* value = data.if_contains(key);
    return value ? KMJSONText::scalarText(*value) : std::nullopt;
}

}  // namespace

void KMCaptialHeadBridgeAction::startCommand(const KMPageRelay::Data& data) {
    const auto keepAlive = shared_from_this();   // answering may drop the last other owner
    const auto screen = getCurrentViewController();
    const boost::json::object* input = inputObject(data);
    if (screen && input) {
        const auto type = textOf(*input, "type");
        const auto text = textOf(*input, "text");
        if (type == "title") {
            title = text;
        } else if (type == "right") {
            // Missing or blank text removes both the button and its id, e.g.
            // {"type":"right","text":"  "}.
            if (base::text::trim(text.value_or("")).empty()) {
                rightBarButton = nullptr;
                rightActionUuid = nullptr;
            } else {
                // The title as the page sent it, spaces included.
                std::weak_ptr<KMBaseBridgeAction> weak = weak_from_this();
                // The tap handler holds the action weakly, so the button the action keeps does not
                // keep the action alive.
                rightBarButton = ui::BarButtonItem::withTitle(*text, ui::BarButtonItem::Style::Plain, [weak] {
                    if (auto self = std::static_pointer_cast<KMCaptialHeadBridgeAction>(weak.lock()))
                        self->onRightItemAction();
                });
                const boost::json::value* uuid = input->if_contains("uuid");
                rightActionUuid = uuid ? *uuid : boost::json::value();
            }
        }
    }
    // The answer is success whatever the input, even without a screen or with an unknown type.
    finishWithResult(std::nullopt, 0, "Success");
    if (auto tab = std::dynamic_pointer_cast<KMHomeContainerViewController>(screen))
        tab->setTitle(title, std::nullopt, rightBarButton);
}

void KMCaptialHeadBridgeAction::onRightItemAction() {
    boost::json::object params;
    params["uuid"] = rightActionUuid;
    sendCommand("click", boost::json::value(std::move(params)));
}
