/*
 * A home tab that shows the wallet page, titled "我的钱包" before the tab's own loading starts.
 */
#include "KMUIKit/BridgedWebView/KMCaptialViewController.h"

#include "KMUIKit/BridgedWebView/KMPageAddress.h"

void KMCaptialViewController::viewDidLoad() {
    KMHomeContainerViewController::setTitle(std::string("我的钱包"), std::nullopt, nullptr);
    KMWebTabViewController::viewDidLoad();
}

std::string KMCaptialViewController::initialAddress() const { return KMPageAddress::wallet(); }
