#include "KMUIKit/BridgedWebView/KMShareAction.h"

#include <boost/json/object.hpp>

#include "KMKit/Network/KMJSONText.h"
#include "KMUIKit/KMShareActionSheet.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/ui/Image.h"

void KMShareAction::startCommand(const KMPageRelay::Data& data) {
    const boost::json::object* input = inputObject(data);
    if (!input) {
        // Not answered, but not kept alive for it either: the web view holds the action.
        safeSelf = nullptr;
        return;
    }
    // A sheet still open from an earlier command no longer answers: the answer belongs to
    // the newest command.
    if (shareSheet) shareSheet->shareDelegate.reset();
    shareSheet = KMShareActionSheet::showShareWithTitle(KMJSONText::textAt(*input, "title"), KMJSONText::textAt(*input, "message"),
                                                        ui::Image::named("Logo"), KMJSONText::textAt(*input, "url"));
    shareSheet->shareDelegate = KMKit::weakSelf(this);
}

void KMShareAction::onShareResult(bool succeeded) {
    if (shareSheet) shareSheet->shareDelegate.reset();
    shareSheet = nullptr;
    boost::json::object result;
    result["result"] = succeeded;
    finishWithResult(boost::json::value(std::move(result)), 0, "返回成功");
}
