#pragma once

#include <boost/json/fwd.hpp>
#include <memory>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"
#include "KMUIKit/KMAlertViewDelegate.h"

// "show_contents_user_reviews": asks the user to rate the application. Answers at once; when
// the user accepts, remembers the version and the moment (for "contents_user_reviews_info")
// and opens the page's http(s) "url", or else the application's page in the store.
class KMDisplayContentsReviewsAction : public KMBaseBridgeAction, public KMAlertViewDelegate {
public:
    static std::string actionName() { return "show_contents_user_reviews"; }
    static bool singleForWebview() { return true; }

    // The setting that holds the application's store identifier.
    static constexpr const char* kStoreIdSetting = "app_store_id";

    std::string url;   // the address the page asked to open, or empty
    // Keeps the action alive while its alert is open.
    std::shared_ptr<KMDisplayContentsReviewsAction> safeReatinObject;

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    void goToAppStore();

    // The application's page in the store.
    static std::string appStoreAddress();
};
