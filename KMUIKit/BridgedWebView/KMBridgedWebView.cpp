/*
 * Runs the page bridge of a web view: setupBridge makes the relay and fills the action registry,
 * and handlePageRequest looks each request up there and starts the action, which answers through
 * the responder it was given. setForgroundModel passes screen changes to the page as "pause" and
 * "resume", and reloads the last remembered request when the shown page has no web address. A
 * loading indicator shows from set-up until a load finishes, and the first finished load gives its
 * title to the screen found in willMoveToSuperview.
 */
#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"

#include <boost/json/object.hpp>
#include <boost/url/parse.hpp>

#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"
#include "KMUIKit/BridgedWebView/KMBridgeActionList.h"
#include "KMUIKit/KMLoadingIndicator.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr std::int64_t kUnsupportedCode = -65535;
constexpr const char* kUnsupportedMessage = "版本不支持";

}  // namespace

void KMBridgedWebView::init() {
    WebView::init();
    // setupBridge takes shared_from_this, which works only once the object is owned by a shared
    // pointer.
    setupBridge();
    base::NotificationCenter::defaultCenter().addObserver(
        this, base::kApplicationWillEnterForeground,
        KMKit::weakCallback(this, [](KMBridgedWebView& self, const base::Notification&) { self.enterForground(); }));
}

KMBridgedWebView::~KMBridgedWebView() {
    actionDict.clear();
    hiddenLoadingHUD();
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void KMBridgedWebView::setupBridge() {
    if (bridge) return;
    KMPageRelay::enableLogging();
    const auto self = std::static_pointer_cast<KMBridgedWebView>(shared_from_this());
    bridge = KMPageRelay::bridgeForWebView(
        self, std::weak_ptr<web::WebViewDelegate>(self),
        KMKit::weakCallback(this, [](KMBridgedWebView& webView, const KMPageRelay::Data& data,
                                     const KMPageRelay::Responder& responder) { webView.handlePageRequest(data, responder); }));
    setBackgroundColor(ui::Color::whiteColor());
    scrollView->setBackgroundColor(ui::Color::whiteColor());
    scrollView->bounces = false;
    scalesPageToFit = true;
    // Runs in list order, and registerAction keeps the first class of each name, so an earlier
    // entry shadows a later one with the same name.
    for (const auto& actionClass : KMBridgeActionList::installed()) registerAction(actionClass);
    showLoadingHUD();
}

bool KMBridgedWebView::registerAction(const KMBridgeActionClass& actionClass) {
    if (!actionClass.create || actionClass.actionName.empty() || actionDict.contains(actionClass.actionName))
        return false;
    actionDict.emplace(actionClass.actionName, actionClass);
    return true;
}

void KMBridgedWebView::handlePageRequest(const KMPageRelay::Data& data, const KMPageRelay::Responder& responder) {
    // A request that is no object, or names no registered action, is not supported.
    const boost::json::object* request = data ? data->if_object() : nullptr;
    const boost::json::value* actionValue = request ? request->if_contains("action") : nullptr;
    const boost::json::string* name = actionValue ? actionValue->if_string() : nullptr;
    const auto found = name ? actionDict.find(std::string(*name)) : actionDict.end();
    if (found == actionDict.end()) {
        boost::json::object answer;
        answer["code"] = kUnsupportedCode;
        answer["message"] = kUnsupportedMessage;
        responder(boost::json::value(std::move(answer)));
        return;
    }

    std::shared_ptr<KMBaseBridgeAction> action;
    // The flag is read before the entry is overwritten, since assigning the instance destroys the
    // class that actionClass points to. Later commands then find the stored instance and reuse it.
    if (const auto* actionClass = std::get_if<KMBridgeActionClass>(&found->second)) {
        const bool single = actionClass->singleForWebview;
        action = actionClass->create();
        if (single) found->second = action;
    } else {
        action = std::get<std::shared_ptr<KMBaseBridgeAction>>(found->second);
    }
    // An absent "data" becomes none while an explicit null stays a value: {"action":"x"} versus
    // {"action":"x","data":null}.
    const boost::json::value* input = request->if_contains("data");
    action->_startCommand(input ? KMPageRelay::Data(*input) : std::nullopt,
                          std::static_pointer_cast<KMBridgedWebView>(shared_from_this()), responder);
}

void KMBridgedWebView::sendCommand(const std::string& name, const KMPageRelay::Data& params) {
    boost::json::object event;
    event["action"] = name;
    if (params) event["data"] = *params;
    // bridge is made in setupBridge, so sending events relies on init having run.
    bridge->send(boost::json::value(std::move(event)));
}

void KMBridgedWebView::setForgroundModel(bool forgroundModel) {
    if (!forgroundModel) {
        sendCommand("pause");
        forgroundModel_ = false;
        return;
    }
    // For instance, "about:blank" parses with another scheme and an empty address does not parse
    // at all; both take the reload branch.
    const auto url = boost::urls::parse_uri(currentURL());
    const bool webPage = url && (url->scheme_id() == boost::urls::scheme::http ||
                                 url->scheme_id() == boost::urls::scheme::https);
    // A page without address, or none at all: load the last request again, unless it is
    // still on its way.
    if (webPage)
        sendCommand("resume");
    else if (indexRequest && !isLoading())
        loadRequest(*indexRequest);
    forgroundModel_ = true;
}

void KMBridgedWebView::enterForground() { setForgroundModel(true); }

void KMBridgedWebView::loadRequest(const web::URLRequest& request) {
    WebView::loadRequest(request);
    indexRequest = request;
}

std::optional<std::vector<std::string>> KMBridgedWebView::getNativeSupportActionDict() const {
    if (actionDict.empty()) return std::nullopt;
    std::vector<std::string> names;
    // The names come out in the map's ascending key order.
    for (const auto& [name, entry] : actionDict) names.push_back(name);
    return names;
}

void KMBridgedWebView::showLoadingHUD() {
    // Hiding first keeps at most one indicator; the new one is sized to the view's current height.
    hiddenLoadingHUD();
    hud = KMLoadingIndicator::showOn(*this, bounds().height());
}

void KMBridgedWebView::hiddenLoadingHUD() {
    if (!hud) return;
    hud->hide(true);
    hud = nullptr;
}

void KMBridgedWebView::layoutSubviews() {
    WebView::layoutSubviews();
    if (VersionCompare::isAboveVersion("7.0.0")) scrollView->setContentInset({});
}

void KMBridgedWebView::willMoveToSuperview(ui::View* newSuperview) {
    WebView::willMoveToSuperview(newSuperview);
    if (!newSuperview) return;
    // Walks up to the root view and takes the screen that owns it. A removal (no new superview),
    // or a root without a screen, keeps the previous screen.
    std::shared_ptr<ui::View> top = newSuperview->shared_from_this();
    while (auto parent = top->superview()) top = parent;
    if (auto screen = top->owningViewController()) viewController = screen;
}

// Every navigation is allowed, including ones the page starts itself.
bool KMBridgedWebView::shouldStartLoad(web::WebView&, const web::URLRequest&, web::NavigationType) { return true; }

void KMBridgedWebView::didFinishLoad(web::WebView&) {
    // Only the first finished load reads the title, because readTitle is cleared right away,
    // before the script answers. An empty title leaves the screen's title unchanged.
    if (readTitle) {
        evaluateJavaScript("document.title", KMKit::weakCallback(this, [](KMBridgedWebView& self,
                                                                          const std::optional<std::string>& title) {
            if (!title || title->empty()) return;
            if (auto screen = self.viewController.lock()) screen->setTitle(*title);
        }));
        readTitle = false;
    }
    // Every finished load hides the indicator, including later loads when none is shown.
    hiddenLoadingHUD();
}
