#pragma once

#include <boost/json/fwd.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/BridgedWebView/KMPageRelay.h"

class KMBridgedWebView;

namespace ui {
class ViewController;
}  // namespace ui

// The base of the actions that pages call through the bridge. A subclass names itself with a
// static actionName(), may answer singleForWebview() with true to serve every command of its
// web view with one instance, does its work in startCommand(data) and answers each command
// once with finishWithResult(). The action keeps itself alive from a command until its answer.
// A command's data is none when the page sent no "data", so that an explicit null stays
// distinguishable from an absent value.
class KMBaseBridgeAction : public std::enable_shared_from_this<KMBaseBridgeAction> {
public:
    virtual ~KMBaseBridgeAction() = default;

    static bool singleForWebview() { return false; }

    std::weak_ptr<KMBridgedWebView> bridgeView;   // the web view whose page sent the current command
    KMPageRelay::Responder callback;              // where the current command's answer goes
    std::shared_ptr<KMBaseBridgeAction> safeSelf;

    // The registry's entry into the action: remembers the command's web view and responder,
    // then runs startCommand(data, visible) with the web view's foreground state.
    void _startCommand(const KMPageRelay::Data& data, const std::shared_ptr<KMBridgedWebView>& bridge,
                       const KMPageRelay::Responder& responder);
    // Runs startCommand(data); actions that depend on whether their page is visible replace it.
    virtual void startCommand(const KMPageRelay::Data& data, bool visible);
    virtual void startCommand(const KMPageRelay::Data& data) = 0;

    // Answers the current command with {"code", "message"} and "data" when there is a result;
    // only the first answer of a command is sent, and only while its web view exists.
    void finishWithResult(const std::optional<boost::json::value>& result, std::int64_t code, const std::string& message);
    // Sends an event to the page of bridgeView, when that web view still exists.
    void sendCommand(const std::string& name, const KMPageRelay::Data& params = std::nullopt);
    std::shared_ptr<ui::ViewController> getCurrentViewController() const;

    // The command's data when it is an object; nullptr otherwise.
    static const boost::json::object* inputObject(const KMPageRelay::Data& data);
};
