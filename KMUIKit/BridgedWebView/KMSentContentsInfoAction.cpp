/*
 * Answers "contents_user_reviews_info" with an object built from the values the review prompt
 * stored and the bundle's versions, with code 0.
 */
#include "KMUIKit/BridgedWebView/KMSentContentsInfoAction.h"

#include <boost/json/object.hpp>

#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"

void KMSentContentsInfoAction::startCommand(const KMPageRelay::Data&) {
    const auto& defaults = base::UserDefaults::standard();
    boost::json::object info;
    // Only values of the kind the prompt stores; anything else counts as not stored.
    if (defaults.objectForKey(kLastTimeKey).is_number()) info["lasttime"] = defaults.doubleForKey(kLastTimeKey);
    if (const auto lastVersion = defaults.objectForKey(kLastVersionKey); lastVersion.is_string())
        info["lastversion"] = lastVersion;
    // The two version fields are always sent, whatever the stored keys hold or lack.
    info["version"] = base::Bundle::main().shortVersion;
    info["systemversion"] = base::Bundle::main().systemVersion;
    finishWithResult(boost::json::value(std::move(info)), 0, "返回成功");
}
