/*
 * Collects the application's built-in page action types in one list and hands that list to
 * KMBridgeActionList. The application delegate calls install at launch; web views then register
 * these classes by type.
 */
#include "app/KMBuiltInBridgeActions.h"

#include "KMUIKit/BridgedWebView/KMBridgeActionList.h"
#include "KMUIKit/BridgedWebView/KMDeviceInfo.h"
#include "KMUIKit/BridgedWebView/KMDisplayContentsReviewsAction.h"
#include "KMUIKit/BridgedWebView/KMGoBackAction.h"
#include "KMUIKit/BridgedWebView/KMGpsBridgeAction.h"
#include "KMUIKit/BridgedWebView/KMHttpBridgeAction.h"
#include "KMUIKit/BridgedWebView/KMNativeSupportAction.h"
#include "KMUIKit/BridgedWebView/KMOpenUrlBridgeAction.h"
#include "KMUIKit/BridgedWebView/KMSendMessageAction.h"
#include "KMUIKit/BridgedWebView/KMSentContentsInfoAction.h"
#include "KMUIKit/BridgedWebView/KMShareAction.h"
#include "KMUIKit/BridgedWebView/KMToastBridgeAction.h"
#include "app/KMOpenNativeBridgeAction.h"
#include "payment/KMPayBridgeAction.h"

// Builds a new vector on each call, one entry from KMBridgeActionClass::of per action type.
// Because the first registration of a name wins, moving an entry up can change which class answers
// a shared name.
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
        KMBridgeActionClass::of<KMSentContentsInfoAction>(),
        KMBridgeActionClass::of<KMDisplayContentsReviewsAction>(),
        KMBridgeActionClass::of<KMDeviceInfo>(),
        KMBridgeActionClass::of<KMShareAction>(),
        KMBridgeActionClass::of<KMSendMessageAction>(),
        KMBridgeActionClass::of<KMNativeSupportAction>(),
    };
}

// Passes the whole list at once, so its order is the order of registration.
void KMBuiltInBridgeActions::install() { KMBridgeActionList::install(list()); }
