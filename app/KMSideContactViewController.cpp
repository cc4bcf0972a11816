/*
 * Builds the drawer page and handles its actions. layoutBackgroundView places the header, the
 * five-row table, two footer lines and the log-out button inside the right four fifths of the
 * view. The table callbacks fill and dispatch the rows from dataArray. A row either pushes a web
 * page on the home, which is held weakly in sideController, or goes to the customer-service
 * launcher or the share sheet. Log-out runs in order: a confirmation alert whose delegate is this
 * controller, then a server request, then finishLogout.
 */
#include "app/KMSideContactViewController.h"

#include <fmt/printf.h>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMShareActionSheet.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMUserInforView.h"
#include "account/KMUserInformationViewController.h"
#include "app/KMHomeViewController.h"
#include "app/KMPSTableViewCell.h"
#include "chat/KMCSConversationLauncher.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

// didSelectRowAtIndexPath switches on the raw row index, so this order must match the order of the
// titles in dataArray. If one is reordered without the other, a tap opens the wrong page.
enum Row : std::size_t { kHelp, kCarTypes, kCustomerService, kWeChatShare, kAgreement };

constexpr const char* kCellIdentifier = "cell";
constexpr const char* kShareTitle = "上门洗车顶洁途";
constexpr const char* kFooterText = "洁途洗车服务 版权所有";
constexpr double kBackgroundAlpha = 0.9;
// The table starts at kTableTop 150, which is the header's top 15 plus its height 100 plus a gap
// of 35.
constexpr double kHeaderTop = 15;
constexpr double kHeaderHeight = 100;
constexpr double kTableTop = 150;
constexpr double kTableHeight = 350;
constexpr double kSideMargin = 15;

// Makes one centred footer line on a clear background in the separator colour. The version line
// and the operator line share it, so they look alike.
std::shared_ptr<ui::Label> footerLabel(const ui::Rect& frame, const std::string& text, unsigned fontSize) {
    auto label = ui::make<ui::Label>(frame);
    label->setText(text);
    label->font = KMKit::normalFontWithSize(fontSize);
    label->textAlignment = ui::TextAlignment::Center;
    label->textColor = KMKit::tableSeparateColor();
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

}  // namespace

void KMSideContactViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1, kBackgroundAlpha));
    layoutBackgroundView();
}

void KMSideContactViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    // userInforView stays null until layoutBackgroundView has run from viewDidLoad.
    if (userInforView) userInforView->reloadUserInfo();
}

void KMSideContactViewController::layoutBackgroundView() {
    const double width = view()->bounds().width();
    const double height = view()->bounds().height();
    // The view is as wide as the screen, but only its right four fifths show, so every element
    // starts at width / 5. For example, a width of 375 gives left 75 and shown 300.
    const double left = width / 5;
    const double shown = width - left;

    userInforView = ui::make<KMUserInforView>(ui::Rect{left, kHeaderTop, shown, kHeaderHeight});
    userInforView->setBackgroundColor(ui::Color::clearColor());
    userInforView->userInteractionEnabled = true;
    // Like the page's other callbacks, the tap handler is wrapped through KMKit::weakCallback with
    // this rather than capturing a shared pointer.
    ui::addGestureRecognizer(*userInforView, ui::TapGestureRecognizer::create(KMKit::weakCallback(
                                                 this, [](KMSideContactViewController& self) { self.tapUserInforView(); })));
    view()->addSubview(userInforView);

    // The titles are in Row order. Their count is the table's row count, and each title's index
    // also names its icon.
    dataArray = {"常见问题解答", "服务车型说明", "在线客服", "微信分享", "服务协议"};
    productServiceTableView = ui::TableView::create({left, kTableTop, shown, kTableHeight}, ui::TableViewStyle::Plain);
    productServiceTableView->bounces = false;
    productServiceTableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    productServiceTableView->setTableFooterView(ui::make<ui::View>());
    productServiceTableView->setBackgroundColor(ui::Color::clearColor());
    // The table reaches this controller through KMKit::weakSelf for both roles.
    productServiceTableView->dataSource = KMKit::weakSelf(this);
    productServiceTableView->delegate = KMKit::weakSelf(this);
    view()->addSubview(productServiceTableView);

    // The footer lines and the button keep kSideMargin on each side of the shown part. With shown
    // 300 they are 270 wide and start at left + 15.
    const double lineWidth = shown - 2 * kSideMargin;
    // The footer stacks up from the bottom: the version at height − 120, the operator line at −
    // 90, and the 40-point button at − 55. With a height of 667 these sit at 547, 577 and 612–652.
    view()->addSubview(footerLabel({left + kSideMargin, height - 120, lineWidth, 20},
                                   fmt::sprintf("版本号: V%s", ui::Application::shared().shortVersion()), 14));
    view()->addSubview(footerLabel({left + kSideMargin, height - 90, lineWidth, 20}, kFooterText, 15));

    auto logout = ui::make<ui::Button>(ui::Rect{left + kSideMargin, height - 55, lineWidth, 40});
    logout->setTitle("退出登录");
    KMUIIKit::addGreenBgEffect(*logout);
    logout->addTarget(ui::ControlEvent::TouchUpInside,
                      KMKit::weakCallback(this, [](KMSideContactViewController& self) { self.logoutBtnClick(); }));
    view()->addSubview(logout);
}

// There is a single section. Adding a title adds a row, but that row also needs a Row case and an
// icon.
std::size_t KMSideContactViewController::numberOfRowsInSection(ui::TableView&, std::size_t) { return dataArray.size(); }

std::shared_ptr<ui::TableViewCell> KMSideContactViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
    // Cells are reused by identifier. The styling inside the if block runs only for new cells, and
    // reused cells keep it.
    auto cell = std::dynamic_pointer_cast<KMPSTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = KMPSTableViewCell::create(kCellIdentifier);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->setBackgroundColor(ui::Color::clearColor());
        cell->contentView()->setBackgroundColor(ui::Color::clearColor());
    }
    // Hides the underline only on the last row. With five titles, row 4 gives 4 + 1 == 5.
    cell->underLine->hidden = indexPath.row + 1 == dataArray.size();
    cell->serviceTitleLabel->setText(dataArray[indexPath.row]);
    // The icon is named by the row index, so row 2 loads "UserInforPS_2". An image must exist for
    // each index.
    cell->serviceImage->image = ui::Image::named(fmt::sprintf("UserInforPS_%ld", static_cast<long>(indexPath.row)));
    return cell;
}

void KMSideContactViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The home is locked once. Only the web-page rows need it, and they do nothing once it is
    // gone; customer service and share run without it.
    const auto home = sideController.lock();
    switch (indexPath.row) {
    case kHelp:
        if (home) KMBridgedWebViewController::pushFAQViewController(home);
        break;
    case kCarTypes:
        if (home) KMBridgedWebViewController::pushCarAvaliableViewController(home);
        break;
    case kCustomerService:
        showCSViewController();
        break;
    case kWeChatShare:
        shareToWeChat();
        break;
    case kAgreement:
        if (home) KMBridgedWebViewController::pushAboutViewController(home);
        break;
    default:
        break;
    }
}

void KMSideContactViewController::tapUserInforView() {
    const auto window = ui::Window::keyWindow();
    // The profile is pushed only when the key window's root is a navigation controller. Otherwise
    // the tap does nothing.
    const auto root = window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
    if (root) root->pushViewController(KMUserInformationViewController::create(), true);
}

void KMSideContactViewController::showCSViewController() {
    if (conversationLauncher) conversationLauncher->showCSViewController();
}

void KMSideContactViewController::shareToWeChat() {
    // The message and the address come from the start-up configuration. A missing value is passed
    // as an empty string.
    const auto config = KMAppInitModel::sharedModel();
    // Nobody listens for the outcome of the application's own share.
    KMShareActionSheet::showShareWithTitle(kShareTitle, config->weixin_share_msg.value_or(""), ui::Image::named("Logo"),
                                           config->weixin_share_url.value_or(""));
}

void KMSideContactViewController::logoutBtnClick() {
    // The alert's buttons are cancel at index 0 and confirm at index 1. alertView compares the
    // index with kLogoutButtonIndex, so the order of the two titles must stay as it is.
    KMAlertView::create("退出", "确认退出账户？", std::weak_ptr<KMAlertViewDelegate>(KMKit::weakSelf(this)), {"取消", "确定"})
        ->show();
}

void KMSideContactViewController::alertView(KMAlertView&, long clickedButtonAtIndex) {
    // Any other index, cancel included, closes the alert without acting.
    if (clickedButtonAtIndex != kLogoutButtonIndex) return;
    KMBFRequest::logoutRequestWithResult(
        [weak = KMKit::weakSelf(this)](std::shared_ptr<net::Operation>, const KMRequestError&, const KMResponseData&) {
            if (auto self = weak.lock()) self->finishLogout();
        });
}

void KMSideContactViewController::finishLogout() {
    // The profile is reset even when the home is gone. Selecting tab 0 and closing the drawer need
    // the home.
    KMUserProfileModel::sharedModel()->reset();
    const auto home = sideController.lock();
    if (!home) return;
    home->setSelectedIndex(0);
    home->hiddenSideController();
}
