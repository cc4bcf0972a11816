/*
 * Builds web-page screens from an address or an HTML text and pushes or presents them on another
 * screen. viewDidLoad makes the bridged web view, starts its load and registers the header action.
 * The appear and disappear calls keep the web view's foreground state, and so its "pause" and
 * "resume" events, in step with the screen.
 */
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"

#include "KMKit/KMAppInitModel.h"
#include "KMUIKit/BridgedWebView/KMHeadBridgeAction.h"
#include "KMUIKit/BridgedWebView/KMPageAddress.h"
#include "platform/base/Text.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kPresentTransitionDuration = 0.3;

void push(const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<KMBridgedWebViewController>& page) {
    // Nothing happens when there is no screen or it is not in a navigation stack; the new screen
    // is then dropped.
    if (!screen) return;
    if (auto navigation = screen->navigationController()) navigation->pushViewController(page, true);
}

std::shared_ptr<KMBridgedWebViewController> titled(std::shared_ptr<KMBridgedWebViewController> page,
                                                   const std::string& title) {
    page->setTitle(title);
    return page;
}

// Server text made safe to show as HTML, with its line breaks kept as "<br>".
std::string htmlWithLineBreaks(const std::string& text) {
    // "&" goes first so that the entities made by the later steps are not escaped twice, and line
    // breaks go last so that "<br>" keeps its brackets. Example: "a<b\nc" becomes "a&lt;b<br>c".
    std::string escaped = base::text::replaceAll(text, "&", "&amp;");
    escaped = base::text::replaceAll(escaped, "<", "&lt;");
    escaped = base::text::replaceAll(escaped, ">", "&gt;");
    escaped = base::text::replaceAll(escaped, "\"", "&quot;");
    escaped = base::text::replaceAll(escaped, "'", "&#39;");
    return base::text::replaceAll(escaped, "\n", "<br>");
}

}  // namespace

std::shared_ptr<KMBridgedWebViewController> KMBridgedWebViewController::initWithUrl(const std::string& url) {
    auto page = ui::make<KMBridgedWebViewController>();
    page->url = url;
    return page;
}

std::shared_ptr<KMBridgedWebViewController> KMBridgedWebViewController::initWithString(const std::string& html) {
    auto page = ui::make<KMBridgedWebViewController>();
    page->htmlContent = html;
    return page;
}

void KMBridgedWebViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    webView = ui::make<KMBridgedWebView>(view()->bounds());
    webView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    // An address wins over HTML; with neither, an empty HTML text is shown.
    if (url)
        webView->loadRequest({*url, kRequestTimeout});
    else
        webView->loadHTMLString(htmlContent.value_or(""));
    // Registered after init has already added the installed classes, so an installed action with
    // the same name keeps its place and this one is refused.
    webView->registerAction(KMBridgeActionClass::of<KMHeadBridgeAction>());
    view()->addSubview(webView);
}

void KMBridgedWebViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    // Showing the screen again sends "resume", or reloads a page that has no web address.
    webView->setForgroundModel(true);
}

void KMBridgedWebViewController::viewDidDisappear(bool animated) {
    KMBaseViewController::viewDidDisappear(animated);
    webView->setForgroundModel(false);
}

void KMBridgedWebViewController::viewWillPopback() {
    if (webView && webView->canGoBack()) {
        webView->goBack();
        return;
    }
    KMBaseViewController::viewWillPopback();
}

void KMBridgedWebViewController::pushFAQViewController(const std::shared_ptr<ui::ViewController>& screen) {
    push(screen, titled(initWithUrl(KMPageAddress::faq()), "常见问题解答"));
}

void KMBridgedWebViewController::pushAboutViewController(const std::shared_ptr<ui::ViewController>& screen) {
    push(screen, titled(initWithUrl(KMPageAddress::serviceAgreement()), "服务协议"));
}

void KMBridgedWebViewController::pushCarAvaliableViewController(const std::shared_ptr<ui::ViewController>& screen) {
    const auto instruction = KMAppInitModel::sharedModel()->avaliable_car_instruction;
    // A missing instruction gives an empty page; the text is shown as text, with its markup
    // characters escaped.
    push(screen, titled(initWithString(htmlWithLineBreaks(instruction.value_or(""))), "服务车型说明"));
}

void KMBridgedWebViewController::pushOrderCommentViewController(const std::shared_ptr<ui::ViewController>& screen,
                                                                const std::string& orderId) {
    // No title is set here; the page's own title reaches the screen when it first finishes
    // loading.
    push(screen, initWithUrl(KMPageAddress::orderComment(orderId)));
}

void KMBridgedWebViewController::pushUserPayAgreementViewController(const std::shared_ptr<ui::ViewController>& screen,
                                                                    const std::string& withURL,
                                                                    const std::string& title) {
    push(screen, titled(initWithUrl(withURL), title));
}

void KMBridgedWebViewController::pushBuyCouponViewController(const std::shared_ptr<ui::ViewController>& screen) {
    push(screen, initWithUrl(KMPageAddress::couponPurchase()));
}

void KMBridgedWebViewController::pushBuyCashViewController(const std::shared_ptr<ui::ViewController>& screen) {
    push(screen, initWithUrl(KMPageAddress::cashPurchase()));
}

void KMBridgedWebViewController::presentViewController(const std::shared_ptr<ui::ViewController>& screen,
                                                       const std::string& withUrl) {
    if (!screen) return;
    // The transition is put on the key window's layer and the screen is presented without
    // animation, so the 0.3-second move-in from the right is the only motion. With no key window,
    // the screen appears at once.
    if (auto window = ui::Window::keyWindow()) {
        ui::LayerAnimation transition;
        transition.type = "moveIn";
        transition.subtype = "fromRight";
        transition.duration = kPresentTransitionDuration;
        window->layer.addAnimation(std::move(transition), "transition");
    }
    screen->presentViewController(initWithUrl(withUrl), false);
}
