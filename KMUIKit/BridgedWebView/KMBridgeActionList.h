#pragma once

#include <vector>

#include "KMUIKit/BridgedWebView/KMBridgeActionClass.h"

// The action classes every bridged web view registers at set-up, in order. The application
// installs its list once at launch (its actions live above this library); web views made
// before that, or without it, start with an empty registry. UI thread only.
class KMBridgeActionList {
public:
    KMBridgeActionList() = delete;

    static void install(std::vector<KMBridgeActionClass> actionClasses);
    static const std::vector<KMBridgeActionClass>& installed();
};
