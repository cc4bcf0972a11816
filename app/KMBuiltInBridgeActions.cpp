#include "app/KMBuiltInBridgeActions.h"

#include "KMUIKit/BridgedWebView/KMBridgeActionList.h"
#include "KMUIKit/BridgedWebView/KMGoBackAction.h"
#include "KMUIKit/BridgedWebView/KMGpsBridgeAction.h"
#include "KMUIKit/BridgedWebView/KMHttpBridgeAction.h"
#include "KMUIKit/BridgedWebView/KMOpenUrlBridgeAction.h"
#include "KMUIKit/BridgedWebView/KMToastBridgeAction.h"
#include "app/KMOpenNativeBridgeAction.h"
#include "payment/KMPayBridgeAction.h"

std::vector<KMBridgeActionClass> KMBuiltInBridgeActions::list() {
    // The registration order; the first class registered under a name keeps it.
    return {
        KMBridgeActionClass::of<KMGpsBridgeAction>(),
        KMBridgeActionClass::of<KMHttpBridgeAction>(),
        KMBridgeActionClass::of<KMOpenUrlBridgeAction>(),
        KMBridgeActionClass::of<KMOpenNativeBridgeAction>(),
        KMBridgeActionClass::of<KMPayBridgeAction>(),
        KMBridgeActionClass::of<KMGoBackAction>(),
        KMBridgeActionClass::of<KMToastBridgeAction>(),
        // Next, in this order: the review prompt's two actions ("contents_user_reviews_info",
        // "show_contents_user_reviews"), "deviceinfo", "share", "sendmessage", "nativesupport".
    };
}

void KMBuiltInBridgeActions::install() { KMBridgeActionList::install(list()); }
