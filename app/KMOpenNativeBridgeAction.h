#pragma once

#include <boost/json/value.hpp>
#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

class KMCSConversationLauncher;
namespace ui {
class ViewController;
}  // namespace ui

// The action "open_native": opens a native page by its page identifier on a screen's
// navigation stack and hands it the command's inner "data" (an object; anything else reaches
// the page as an empty object); "order_pay" of type "add" opens the order's added-service
// payment instead, and "callcenter" starts customer service with the data as its source. A
// visible page's command is answered "Success" whatever opened, except a "callcenter" that only
// shows the service hours; the answer goes once the command's first step is done (the page
// pushed, the server asked, the call offered), never after a server's reply. The home's command
// dispatcher runs it directly for pushes and the application's own URLs, with the home as the
// screen; there "callcenter" does nothing, the home being none of the application's base screens.
class KMOpenNativeBridgeAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "open_native"; }
    static bool singleForWebview() { return true; }

    static constexpr const char* kCallcenter = "callcenter";

    // The inner "data" of the last command.
    boost::json::value params;
    // The customer-service launch of the last "callcenter" command, kept for its later steps.
    std::shared_ptr<KMCSConversationLauncher> launcher;

    void startCommand(const KMPageRelay::Data& data, bool visible) override;
    void startCommand(const KMPageRelay::Data& data) override;
    // Nothing while not visible or for a name that is no page identifier; returns whether a
    // page was opened or a payment started.
    bool startCommand(const boost::json::value& data, bool visible, const std::shared_ptr<ui::ViewController>& viewController);

    // The launcher's second start: the last "callcenter" launch asks again; nothing without one.
    void reConnect();
    // Hides the loading indicator of the screen that shows the page (when it is one of the
    // application's base screens), then shows the text in the toast when there is one.
    void hiddenHUDAndShowText(const std::optional<std::string>& text);

private:
    // "order_pay" of type "add": the added-service payment of the order "id", opened from the
    // screen (a web page's, or the home for a push or a URL).
    bool openAddedServicePayment(const std::shared_ptr<ui::ViewController>& viewController);
    // "callcenter": customer service from the screen, when it is one of the application's base
    // screens; false when nothing launched or only the service hours were shown.
    bool startCallcenter(const boost::json::object& command, const std::shared_ptr<ui::ViewController>& viewController);

    bool showedServiceHours_ = false;
};
