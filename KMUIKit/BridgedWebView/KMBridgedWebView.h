#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "KMUIKit/BridgedWebView/KMBridgeActionClass.h"
#include "KMUIKit/BridgedWebView/KMPageRelay.h"
#include "platform/web/WebView.h"

class KMBaseBridgeAction;

namespace ui {
class ProgressIndicator;
class ViewController;
}  // namespace ui

// The web view on which every page of the service runs. Its relay turns page requests
// {"action", "data"} into named native actions from its registry, each answered once; it sends
// the page the events "pause", "resume" and "click", shows a loading indicator until the first
// page has loaded, gives its screen the first page's title and tells actions whether the page
// is visible.
class KMBridgedWebView : public web::WebView, public web::WebViewDelegate {
public:
    // A registry entry: an action class, or the one instance of a single-instance class.
    using ActionEntry = std::variant<KMBridgeActionClass, std::shared_ptr<KMBaseBridgeAction>>;

    ~KMBridgedWebView() override;
    // Makes the registry and the relay, and follows the application's returns to the foreground.
    void init() override;

    std::shared_ptr<KMPageRelay> bridge;
    std::map<std::string, ActionEntry> actionDict;
    std::weak_ptr<ui::ViewController> viewController;   // the screen that shows this web view
    std::optional<web::URLRequest> indexRequest;        // the request of the last loadRequest
    bool readTitle = true;
    std::shared_ptr<ui::ProgressIndicator> hud;

    // Makes the relay and registers the installed built-in actions (KMBridgeActionList), once.
    void setupBridge();
    // The relay's handler of every page request {"action", "data"}: runs the registered action
    // of that name, or answers -65535 "版本不支持" at once.
    void handlePageRequest(const KMPageRelay::Data& data, const KMPageRelay::Responder& responder);
    // Adds an action class under its name; false when the class is not usable or the name is
    // taken (the first registration of a name wins).
    bool registerAction(const KMBridgeActionClass& actionClass);
    // Sends the event {"action": name} or {"action": name, "data": params} to the page.
    void sendCommand(const std::string& name, const KMPageRelay::Data& params = std::nullopt);

    // Whether the page's screen is on screen; actions read it as "visible".
    bool forgroundModel() const { return forgroundModel_; }
    void setForgroundModel(bool forgroundModel);
    void enterForground();

    void loadRequest(const web::URLRequest& request) override;
    // The registered action names in no fixed order; none while the registry is empty.
    std::optional<std::vector<std::string>> getNativeSupportActionDict() const;

    void showLoadingHUD();
    void hiddenLoadingHUD();

    void layoutSubviews() override;

    bool shouldStartLoad(web::WebView& webView, const web::URLRequest& request,
                         web::NavigationType navigationType) override;
    void didFinishLoad(web::WebView& webView) override;

protected:
    KMBridgedWebView() = default;
    explicit KMBridgedWebView(const ui::Rect& frame) : WebView(frame) {}
    void willMoveToSuperview(ui::View* newSuperview) override;

private:
    bool forgroundModel_ = false;
};
