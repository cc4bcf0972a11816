/*
 * Shows the services added to an order, each with its discount, and the total to pay, under a
 * countdown to the payment's deadline. Chosen discounts live in discountDictionary keyed by
 * service type: updateView rebuilds every row from it at each appearance and seeds it from the
 * server's proposal, and onItemAction opens a discount list whose choice onCouponSelect writes
 * back. onPayAction sends the choices; on success it stops the countdown and pushes either the
 * additional-payment page or the online payment. The one-second timer and the pending answer each
 * hold the page until they finish, and the timeout alert and the back action both stop the timer
 * and return to the opener.
 */
#include "payment/KMValueaddSelectDiscountViewController.h"

#include <algorithm>
#include <cmath>
#include <fmt/printf.h>

#include "KMKit/KMDiscountModel.h"
#include "KMKit/KMMoney.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMPayOrderAdditionalViewController.h"
#include "platform/base/Timer.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/NavigationController.h"

namespace {

// Row kinds for createActionItem; only kDiscountRow gets an arrow and a tap target.
constexpr int kServiceRow = 1;
constexpr int kDiscountRow = 2;
// Discount type_id values that take money off; any other type deducts nothing.
constexpr int kAmountOff = 1;
constexpr int kRate = 2;
// Answer state after which onPayAction shows the additional-payment page instead of the online
// payment.
constexpr int kSettledState = 10;
// The red range starts after this three-character prefix, so it covers the ￥ and the amount.
constexpr std::size_t kTotalAmountAt = 3;   // after "共计："
constexpr const char* kTimeoutMessage = "追加服务的支付已超时，请您联系技师重新追加服务";

const ui::Color kPageGrey = KMKit::colorWithHexString("#F5F5F5FF");
const ui::Color kDiscountRed = KMKit::colorWithHexString("#EF414DFF");

ui::Font pageFont() { return KMKit::normalFontWithSize(15); }

// What a discount takes off a price: an amount (at most the price), or the part a rate
// leaves out (a rate of 8 leaves eight tenths to pay). The part left to pay is rounded once, as
// on every page that applies a rate, so the deduction and the total agree with them to the fen.
KMMoney deductionOf(const KMDiscountModel& discount, KMMoney price) {
    switch (discount.type_id) {
    case kAmountOff:
        // An amount of 50 yuan on a 30-yuan service deducts 30.
        return std::min(KMMoney::fromYuan(discount.value), price);
    case kRate:
        // For a price of 30 yuan and a rate of 8: 30 minus 24 gives a deduction of 6 yuan.
        return price - price.timesTenths(discount.value);
    default:
        return KMMoney();
    }
}

}  // namespace

std::shared_ptr<KMValueaddSelectDiscountViewController> KMValueaddSelectDiscountViewController::create() {
    return ui::make<KMValueaddSelectDiscountViewController>();
}

void KMValueaddSelectDiscountViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("追加支付详情");
    view()->setBackgroundColor(kPageGrey);
    // Image names per service pictag; updateView falls back to "other" for a missing or unknown
    // tag.
    vaIconDictionary = {{"wax", "OrderWaxesIcon"},         {"glass", "OrderGlassIcon"},
                        {"water", "OrderGlassyWaterIcon"}, {"shellac", "OrderShellacIcon"},
                        {"deepclean", "OrderDeepCleanIcon"}, {"other", "OrderOtherIcon"}};
    // Starts empty so that updateView seeds it from the server's proposed discounts.
    discountDictionary.clear();
    loadBaseView();
    // loadBaseView must run first because loadPayCountdown writes to timeOutLabel; the flag lets
    // the countdown start only once.
    isFirstLoad = true;
    loadPayCountdown();
}

void KMValueaddSelectDiscountViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    // Rebuilt at every appearance, so a discount picked on the list page shows on return.
    updateView();
}

void KMValueaddSelectDiscountViewController::loadBaseView() {
    const double width = std::trunc(view()->bounds().width());
    const double height = view()->bounds().height();

    timeOutLabel = ui::make<ui::Label>(ui::Rect{0, 0, width, 30});
    timeOutLabel->font = pageFont();
    timeOutLabel->textColor = KMKit::colorWithHexString("#666666FF");
    timeOutLabel->textAlignment = ui::TextAlignment::Center;
    timeOutLabel->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(timeOutLabel);

    auto caption = ui::make<ui::Label>(ui::Rect{10, 30, width - 20, 40});
    caption->font = pageFont();
    caption->textColor = KMKit::colorWithHexString("#292D33FF");
    caption->setText("追加服务项目");
    caption->setBackgroundColor(kPageGrey);
    view()->addSubview(caption);

    auto bar = ui::make<ui::View>(ui::Rect{0, height - 128, width, 64});
    bar->setBackgroundColor(ui::Color::whiteColor());
    bar->userInteractionEnabled = true;
    view()->addSubview(bar);
    // The label ends at width - 105, where the 93-wide button begins.
    payInfoLabel = ui::make<ui::Label>(ui::Rect{15, 15, width - 105, 34});
    payInfoLabel->font = pageFont();
    payInfoLabel->textAlignment = ui::TextAlignment::Left;
    payInfoLabel->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    bar->addSubview(payInfoLabel);
    sendButton = ui::make<ui::Button>(ui::Rect{width - 105, 12, 93, 40});
    KMUIIKit::addGreenBgEffect(*sendButton);
    sendButton->setTitle("提交订单");
    sendButton->setTitleFont(pageFont());
    sendButton->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin;
    sendButton->addTarget(ui::ControlEvent::TouchUpInside,
                          KMKit::weakCallback(this, [](KMValueaddSelectDiscountViewController& self) { self.onPayAction(); }));
    bar->addSubview(sendButton);

    // 70 + (height - 198) = height - 128, so the scroll area ends exactly where the pay bar
    // begins.
    scrollView = ui::make<ui::ScrollView>(ui::Rect{0, 70, width, height - 198});
    scrollView->setBackgroundColor(kPageGrey);
    view()->addSubview(scrollView);
}

std::shared_ptr<KMActionView> KMValueaddSelectDiscountViewController::createActionItem(
    int kind, const std::string& title, const std::string& image, ui::TextAlignment alignment, const ui::Rect& rect, int tag) {
    // Every row is kRowHeight tall whatever the rect's height; only its origin and width are used.
    auto row = KMActionView::create({rect.x(), rect.y(), rect.width(), kRowHeight});
    row->contentLabel()->textAlignment = alignment;
    row->mainLabel->setText(title);
    row->tag = tag;
    if (kind == kDiscountRow) {
        if (const auto accessory = row->indicateButton()) accessory->setImage(ui::Image::named("IconArrow"));
        // The arrow takes no touches, so a tap anywhere on the row reaches the row, which passes
        // its tag to onItemAction.
        row->indicateView()->userInteractionEnabled = false;
        row->addTarget(ui::ControlEvent::TouchUpInside, KMKit::weakCallback(this, [](KMValueaddSelectDiscountViewController& self,
                                                                                    ui::Control& pressed) {
                           self.onItemAction(pressed.tag);
                       }));
    }
    if (!image.empty()) {
        row->setImage(ui::Image::named(image));
        row->imageView()->contentMode = ui::ContentMode::Center;
        row->imageView()->hidden = false;
    } else {
        row->imageView()->hidden = true;
    }
    return row;
}

void KMValueaddSelectDiscountViewController::updateView() {
    // All rows are removed and rebuilt, so any change to discountDictionary shows after the next
    // call.
    for (const auto& row : rows) row->removeFromSuperview();
    rows.clear();
    const double width = view()->bounds().width();
    double y = 0;
    KMMoney total;
    const auto items = orderValueaddPayModel ? orderValueaddPayModel->added_values
                                             : std::vector<std::shared_ptr<KMValueaddSelectDiscountItemModel>>();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        const auto& item = *items[i];
        const KMMoney price = KMMoney::fromYuan(item.price);
        const auto icon = vaIconDictionary.find(item.pictag.value_or("other"));
        auto service = createActionItem(kServiceRow, "", icon != vaIconDictionary.end() ? icon->second : vaIconDictionary["other"],
                                        ui::TextAlignment::Right, {0, y, width, kRowHeight}, kServiceRowTag + static_cast<int>(i));
        service->mainLabel->setText(item.desc.value_or(""));
        service->contentLabel()->setText("￥" + price.yuanText());
        service->contentLabel()->textColor = ui::Color::blackColor();

        // Tags carry the item index as kServiceRowTag + i and kDiscountRowTag + i; onItemAction
        // recovers i from the latter.
        auto discountRow = createActionItem(kDiscountRow, "", "OrderCouponIcon", ui::TextAlignment::Right,
                                            {0, y, width, kRowHeight}, kDiscountRowTag + static_cast<int>(i));
        discountRow->imageView()->highlighted = true;
        discountRow->mainLabel->textColor = ui::Color::blackColor();
        discountRow->contentLabel()->textColor = ui::Color::blackColor();

        // Choices are keyed by type_id, empty when absent, so services of the same type share one
        // discount choice.
        const std::string type = item.type_id.value_or("");
        auto chosen = discountDictionary.find(type);
        // Only a type with no stored entry takes the proposal; a stored null, meaning cash was
        // chosen, stays.
        if (chosen == discountDictionary.end() && item.discount) {
            chosen = discountDictionary.emplace(type, item.discount).first;   // the server's proposal is the default
        }
        total += price;
        if (chosen != discountDictionary.end()) {
            if (const auto& discount = chosen->second) {
                // A discount of another type shows neither amount nor name and deducts nothing,
                // but its amount text still turns red.
                if (discount->type_id == kAmountOff || discount->type_id == kRate) {
                    const KMMoney deduction = deductionOf(*discount, price);
                    discountRow->contentLabel()->setText("-￥" + deduction.yuanText());
                    discountRow->mainLabel->setText(discount->name_desc.value_or(""));
                    total -= deduction;
                }
                discountRow->contentLabel()->textColor = kDiscountRed;
            } else {
                discountRow->mainLabel->setText("暂不使用");
                discountRow->contentLabel()->setText("");
            }
        }
        // Services without a proposed discount hide this row; a hidden row is still added to rows
        // but takes no height in the scroll area.
        discountRow->hidden = !item.discount;

        service->setFrame({0, y, width, kRowHeight});
        scrollView->addSubview(service);
        rows.push_back(service);
        y += kRowHeight;
        if (!discountRow->hidden) {
            discountRow->setFrame({0, y, width, kRowHeight});
            y += kRowHeight;
        }
        scrollView->addSubview(discountRow);
        rows.push_back(discountRow);
    }
    scrollView->setContentSize({width, y});

    // Services of 30 and 20 yuan with a rate of 8 on the first give 50 - 6 = 44 yuan; the sum is
    // clamped at zero.
    const std::string text = "共计：￥" + std::max(total, KMMoney()).yuanText();
    ui::AttributedString info(text);
    info.addAttributes({.color = kDiscountRed}, kTotalAmountAt, info.length() - kTotalAmountAt);
    payInfoLabel->setAttributedText(std::move(info));
}

void KMValueaddSelectDiscountViewController::onItemAction(int tag) {
    // Tags below kDiscountRowTag and indices past the items are ignored.
    if (tag < kDiscountRowTag || !orderValueaddPayModel) return;
    const auto index = static_cast<std::size_t>(tag - kDiscountRowTag);
    const auto& items = orderValueaddPayModel->added_values;
    if (index >= items.size() || !items[index]) return;
    const auto& item = *items[index];
    std::string title;
    for (const auto& row : rows) {
        // The list's title is the discount row's current text: the discount name, "暂不使用" or empty.
        if (row->tag == tag) title = row->mainLabel->text();
    }
    auto list = KMCouponListViewController::create();
    list->titleStr = title;
    // subid goes as a decimal string; selectedId is the stored discount's id, or "-1" when nothing
    // or cash is stored.
    list->subId = fmt::sprintf("%d", item.subid);
    list->typeId = item.type_id;
    list->expire = false;
    const auto chosen = discountDictionary.find(item.type_id.value_or(""));
    list->selectedId = chosen != discountDictionary.end() && chosen->second ? chosen->second->discountId.value_or("-1")
                                                                            : std::string("-1");
    // This page receives the choice through onCouponSelect and shows it when it reappears.
    list->delegate = std::static_pointer_cast<KMValueaddSelectDiscountViewController>(shared_from_this());
    if (const auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void KMValueaddSelectDiscountViewController::onCouponSelect(const std::shared_ptr<KMDiscountModel>& discount,
                                                            const std::optional<std::string>& discountType) {
    if (discount) {
        // A discount without value_added_type_id is not stored, since there is no key for it.
        if (discount->value_added_type_id) discountDictionary[*discount->value_added_type_id] = discount;
    } else if (discountType) {
        // Storing null rather than erasing keeps updateView from putting the server's proposal
        // back.
        discountDictionary[*discountType] = nullptr;   // paid in cash
    }
}

void KMValueaddSelectDiscountViewController::onPayAction() {
    if (!orderValueaddPayModel) return;
    std::vector<std::string> entries;
    for (const auto& item : orderValueaddPayModel->added_values) {
        if (!item) continue;
        const auto chosen = discountDictionary.find(item->type_id.value_or(""));
        // Services with no choice or a cash choice send no entry; for subid 12 and discount id
        // "d7" the entry is "12.d7".
        if (chosen == discountDictionary.end() || !chosen->second) continue;
        entries.push_back(fmt::sprintf("%d.%s", item->subid, chosen->second->discountId.value_or("")));
    }
    showLoadingHUD();
    const std::string orderid = orderValueaddPayModel->orderid.value_or("");
    // The answer keeps the page until it has run.
    KMBFRequest::valueaddPaySelectDiscountsRequestWithResult(
        [self = std::static_pointer_cast<KMValueaddSelectDiscountViewController>(shared_from_this()), orderid](
            auto, const KMRequestError& error, std::shared_ptr<KMProValueaddSelectDiscountModel> answer) {
            self->hiddenLoadingHUD();
            // On a failure the countdown keeps running and the page stays.
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            // Only a successful answer ends the countdown, and it ends before any page is pushed.
            self->stopTimer();
            const auto navigation = self->navigationController();
            if (!navigation || !answer) return;
            if (answer->state == kSettledState) {
                auto page = KMPayOrderAdditionalViewController::create();
                page->valueaddModel = answer;
                navigation->pushViewController(page, true);
                return;
            }
            auto pay = KMOnlinePayViewController::create();
            pay->orderid = orderid;
            pay->payType = "add";
            pay->orderValueaddPayModel = answer;
            navigation->pushViewController(pay, true);
        },
        orderid, entries);
}

void KMValueaddSelectDiscountViewController::loadPayCountdown() {
    if (!isFirstLoad) return;
    isFirstLoad = false;
    // A missing model starts at 0, which raises the timeout alert on the first tick.
    countTime = orderValueaddPayModel ? orderValueaddPayModel->remain_seconds : 0;
    timeOutLabel->setText(fmt::sprintf("支付剩余时间 %s", KMOnlinePayViewController::getTime(countTime)));
    // The timer keeps the page until it is stopped.
    timer = base::Timer::scheduled(
        1, true, [self = std::static_pointer_cast<KMValueaddSelectDiscountViewController>(shared_from_this())](base::Timer&) {
            self->timeTick();
        });
}

// With remain_seconds 2 the ticks show 1, then 0, and the third tick stops the timer and raises
// the alert; the label is redrawn on every tick.
void KMValueaddSelectDiscountViewController::timeTick() {
    if (countTime > 0) {
        --countTime;
    } else {
        stopTimer();
        // The alert gets the page only as a weak pointer.
        timeoutAlertView = KMAlertView::create("提示", kTimeoutMessage, std::weak_ptr<KMAlertViewDelegate>(KMKit::weakSelf(this)),
                                        {"我知道了"});
        timeoutAlertView->show();
    }
    timeOutLabel->setText(fmt::sprintf("支付剩余时间 %s", KMOnlinePayViewController::getTime(countTime)));
}

void KMValueaddSelectDiscountViewController::stopTimer() {
    if (timer) timer->invalidate();
    // Releasing the timer also drops its closure's strong hold on the page.
    timer.reset();
}

void KMValueaddSelectDiscountViewController::alertView(KMAlertView&, long clickedButtonAtIndex) {
    // Index 0 is the alert's only button.
    if (clickedButtonAtIndex == 0) viewWillPopback();
}

void KMValueaddSelectDiscountViewController::viewWillPopback() {
    stopTimer();
    const auto navigation = navigationController();
    if (!navigation) return;
    // Back to the opener, also from a discount list opened over this page.
    const auto& stack = navigation->viewControllers();
    const auto self = std::find(stack.begin(), stack.end(), shared_from_this());
    // Pops to the screen just below this page, which also removes a discount list pushed above it;
    // nothing happens when the page is the stack's root or not on the stack.
    if (self != stack.end() && self != stack.begin()) navigation->popToViewController(*(self - 1), true);
}
