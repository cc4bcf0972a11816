#pragma once

#include <memory>

#include "platform/web/WebView.h"

// The web view that shows the service agreement the application carries with it.
class KMUserAgreementWebView : public web::WebView {
public:
    static std::shared_ptr<KMUserAgreementWebView> create();
    // Loads the built-in agreement text, with no base address; nothing when it cannot be read.
    void loadAgreement();

    static constexpr const char* kAgreementResource = "KMUserAgreement.html";

protected:
    KMUserAgreementWebView() = default;
};
