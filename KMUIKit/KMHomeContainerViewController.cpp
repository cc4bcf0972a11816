/*
 * Keeps the title, subtitle and right button a home tab page wants in the home's bar, and forwards
 * them to the tab bar controller only when that controller is a KMHomeTabContainer and this page
 * is its selected page. viewDidAppear sends the stored values again, so values set while another
 * tab was selected reach the bar once this page shows.
 */
#include "KMUIKit/KMHomeContainerViewController.h"

#include "KMUIKit/KMContentView.h"
#include "KMUIKit/KMHomeTabContainer.h"
#include "platform/ui/TabBarController.h"

void KMHomeContainerViewController::setTitle(const std::optional<std::string>& title,
                                             const std::optional<std::string>& subTitle,
                                             const std::shared_ptr<ui::BarButtonItem>& rightButton) {
    customTitle = title;
    customSubTitle = subTitle;
    customRightButtonItem = rightButton;
    const auto tabs = tabBarController();
    // With no tab bar, or another tab selected, the values stay stored and nothing is sent.
    if (!tabs || tabs->selectedViewController().get() != this) return;
    if (auto* container = dynamic_cast<KMHomeTabContainer*>(tabs.get())) container->setTitle(title, subTitle, rightButton);
}

void KMHomeContainerViewController::setTitle(const std::optional<std::string>& title,
                                             const std::optional<std::string>& subTitle) {
    setTitle(title, subTitle, customRightButtonItem);
}

void KMHomeContainerViewController::setTitle(std::string title) {
    KMBaseViewController::setTitle(title);
    // A stored custom title wins: with customTitle "Home", setTitle("Orders") changes only the
    // screen's own title and the bar keeps "Home".
    if (!customTitle) setTitle(std::optional<std::string>(std::move(title)), customSubTitle, customRightButtonItem);
}

void KMHomeContainerViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    if (keepsOwnView()) return;
    // The new view takes the old view's bounds, but KMContentView::setFrame moves it between the
    // bars anyway, keeping only the width.
    setView(ui::make<KMContentView>(view()->bounds()));
}

void KMHomeContainerViewController::viewDidAppear(bool animated) {
    KMBaseViewController::viewDidAppear(animated);
    setTitle(customTitle, customSubTitle, customRightButtonItem);
}
