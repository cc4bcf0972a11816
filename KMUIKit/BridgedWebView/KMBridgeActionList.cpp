/*
 * Keeps one process-wide list of action classes. install replaces it whole, and installed hands
 * out a reference to that same list.
 */
#include "KMUIKit/BridgedWebView/KMBridgeActionList.h"

#include "platform/base/SharedValue.h"

namespace {

std::vector<KMBridgeActionClass>& installedList() {
    static base::SharedValue<std::vector<KMBridgeActionClass>> list;
    return *list;
}

}  // namespace

void KMBridgeActionList::install(std::vector<KMBridgeActionClass> actionClasses) { installedList() = std::move(actionClasses); }

const std::vector<KMBridgeActionClass>& KMBridgeActionList::installed() { return installedList(); }
