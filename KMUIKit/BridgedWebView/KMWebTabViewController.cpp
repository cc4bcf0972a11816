#include "KMUIKit/BridgedWebView/KMWebTabViewController.h"

#include "KMUIKit/BridgedWebView/KMCaptialHeadBridgeAction.h"

void KMWebTabViewController::setTitle(std::string title) {
    if (title == acceptedTitle()) KMBaseViewController::setTitle(title);
    // Any other title shows in the bar but leaves the tab's own; a right button set earlier goes.
    setTitle(std::optional<std::string>(std::move(title)), std::nullopt, nullptr);
}

void KMWebTabViewController::viewDidLoad() {
    KMHomeContainerViewController::viewDidLoad();
    webView = ui::make<KMBridgedWebView>(view()->bounds());
    webView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    load(initialAddress());
    webView->registerAction(KMBridgeActionClass::of<KMCaptialHeadBridgeAction>());
    view()->addSubview(webView);
}

void KMWebTabViewController::viewWillAppear(bool animated) {
    KMHomeContainerViewController::viewWillAppear(animated);
    if (webView) webView->setForgroundModel(true);
}

void KMWebTabViewController::viewDidDisappear(bool animated) {
    KMHomeContainerViewController::viewDidDisappear(animated);
    if (webView) webView->setForgroundModel(false);
}

void KMWebTabViewController::load(const std::string& address) {
    if (address.empty() || !webView) return;   // no page base address yet, or no view yet
    webView->loadRequest({address, kRequestTimeout});
}
