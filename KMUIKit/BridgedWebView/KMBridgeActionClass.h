#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>

class KMBaseBridgeAction;

// An action class as the registry of a bridged web view holds it: the name pages call it by,
// whether one instance serves every command of a web view, and how to make an instance.
struct KMBridgeActionClass {
    std::string actionName;
    bool singleForWebview = false;
    std::function<std::shared_ptr<KMBaseBridgeAction>()> create;

    // The class of an action type; only KMBaseBridgeAction and its subclasses qualify.
    template <std::derived_from<KMBaseBridgeAction> Action>
    static KMBridgeActionClass of() {
        return {Action::actionName(), Action::singleForWebview(), [] { return std::make_shared<Action>(); }};
    }
};
