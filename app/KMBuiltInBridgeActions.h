#pragma once

#include <vector>

#include "KMUIKit/BridgedWebView/KMBridgeActionClass.h"

// The application's built-in page actions in the order every bridged web view registers them.
class KMBuiltInBridgeActions {
public:
    KMBuiltInBridgeActions() = delete;

    static std::vector<KMBridgeActionClass> list();
    // Makes the list the one every bridged web view made from now on registers at set-up.
    static void install();
};
