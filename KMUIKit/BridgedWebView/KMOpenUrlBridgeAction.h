#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

namespace ui {
class ViewController;
}  // namespace ui

// The action "gotourl": opens a web page, inside the application on a screen's navigation
// stack or, with "new_win" not 0, outside it. The home's command dispatcher runs it directly
// for pushes and the application's own URLs; pages reach it through the bridge and are
// answered 0 "返回成功", or -1 "地址无效" for an address that may not be opened; a page that
// is not visible gets no answer.
class KMOpenUrlBridgeAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "gotourl"; }
    static bool singleForWebview() { return true; }

    static constexpr std::int64_t kRefusedCode = -1;
    static constexpr const char* kRefusedMessage = "地址无效";

    // Runs the command with the screen of the action's web view and answers it.
    void startCommand(const KMPageRelay::Data& data, bool visible) override;
    void startCommand(const KMPageRelay::Data& data) override;
    // The action's work: nothing while not visible; otherwise opens pageAddress(data) outside
    // the application when "new_win" reads as an integer other than 0, else pushes a web page
    // screen with it, animated, on the screen's navigation controller. An address that may
    // not be opened that way opens nothing. Answers false while not visible or for a refused
    // address, true when the address went on (to the system, or to a screen's stack when it
    // has one).
    bool startCommand(const boost::json::value& data, bool visible, const std::shared_ptr<ui::ViewController>& viewController);

    // The address of the command: "url" followed by every other key but "new_win" as a query
    // pair, in the data's order, each pair after "&" ("?" first when the address has neither
    // "?" nor "#"). Characters not allowed in a URL are escaped; "%XX" escapes stay as they
    // are, so values the page escaped already are not escaped twice; numbers are plain
    // decimals. None without a text "url".
    static std::optional<std::string> pageAddress(const boost::json::object& data);
    // Whether the address may open inside the application (http or https) or, for "new_win",
    // be handed to the system (anything that parses as a URL but javascript:, file: and data:).
    static bool mayOpen(const std::string& address, bool newWindow);
};
