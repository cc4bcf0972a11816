/*
 * Shows the page's "text" as a toast and answers with no data and code 0.
 */
#include "KMUIKit/BridgedWebView/KMToastBridgeAction.h"

#include <boost/json/object.hpp>

#include "KMKit/Network/KMJSONText.h"
#include "KMUIKit/KMToast.h"

void KMToastBridgeAction::startCommand(const KMPageRelay::Data& data) {
    const boost::json::object* input = inputObject(data);
    const boost::json::value* text = input ? input->if_contains("text") : nullptr;
    // A missing input object or a missing "text" field passes nullopt to the toast.
    KMToast::showHUDWithText(text ? KMJSONText::scalarText(*text) : std::nullopt);
    finishWithResult(std::nullopt, 0, "Success");
}
