/*
 * Builds the choice screen: a cash row on top and, under it, either the coupon/discount table or
 * the coupon-purchase row, depending on whether the loaded lists are empty. Each appearance
 * reloads both lists for subtypeId, filters them and restores the mark from selectedCouponId and
 * selectedDiscountId. selectedIndex holds a row number without its section: the id that is set
 * tells which section it means, and kCashRow stands for the cash row. A tap on a table row or on
 * the cash row clears the old mark, records the new choice, reports it to the delegate and pops
 * the screen.
 */
#include "payment/KMPaySelectViewController.h"

#include "KMKit/KMCouponListModel.h"
#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "payment/KMCouponDiscountCell.h"
#include "platform/ui/NavigationController.h"

namespace {

// Section numbers of the table; numberOfRowsInSection treats any section other than kCouponSection
// as the discount list.
constexpr std::size_t kCouponSection = 0;
constexpr std::size_t kDiscountSection = 1;

// A plain white row with a title and a round mark at the right that takes no touches.
std::shared_ptr<KMActionView> markRow(double width, const std::string& title) {
    auto row = KMActionView::create({0, 0, width, 40});
    row->setBackgroundColor(ui::Color::whiteColor());
    row->imageView()->hidden = true;
    row->separateView->hidden = true;
    row->mainLabel->setText(title);
    row->indicateButton()->setImage(ui::Image::named("IconGRoundOff"));
    row->indicateButton()->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Selected);
    // The mark takes no touches, so a tap reaches the row's own target; the mark changes only
    // through setCashMark.
    row->indicateView()->userInteractionEnabled = false;
    return row;
}

}  // namespace

std::shared_ptr<KMPaySelectViewController> KMPaySelectViewController::create() {
    return ui::make<KMPaySelectViewController>();
}

std::string KMPaySelectViewController::couponPurchaseURL() {
    // Yields an empty string when no URL can be built from the production host and path.
    return KMAPISettings::httpsURL(KMAPISettings::productionHost(), "/slapi/pay/coupon_buy").value_or("");
}

void KMPaySelectViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("请选择");
    const ui::Rect bounds = view()->bounds();
    view()->setBackgroundColor(KMKit::mainBgColor());

    // The cash row is 40 high at the top; the purchase row and the table both start at y 50, and
    // both stay hidden until the lists arrive.
    cashPayView = markRow(bounds.width(), "暂不使用");
    cashPayView->addTarget(ui::ControlEvent::TouchUpInside,
                           KMKit::weakCallback(this, [](KMPaySelectViewController& self) { self.cashPayTap(); }));
    view()->addSubview(cashPayView);

    buyCouponView = KMActionView::create({0, 50, bounds.width(), 40});
    buyCouponView->setBackgroundColor(ui::Color::whiteColor());
    buyCouponView->contentView()->hidden = true;
    buyCouponView->separateView->hidden = true;
    buyCouponView->mainLabel->setText("您还没有洗车券，现在购买更优惠");
    const auto buy = buyCouponView->indicateButton();
    buy->setTitle(" 去购买 ");
    KMUIIKit::addGreenBgEffect(*buy);
    buy->setTitleFont(ui::Font::system(14));
    buy->addTarget(ui::ControlEvent::TouchUpInside, KMKit::weakCallback(this, [](KMPaySelectViewController& self) {
                       // The purchase page is pushed only when this screen has a navigation
                       // controller.
                       if (const auto navigation = self.navigationController()) {
                           navigation->pushViewController(KMBridgedWebViewController::initWithUrl(couponPurchaseURL()), true);
                       }
                   }));
    buyCouponView->hidden = true;
    view()->addSubview(buyCouponView);

    couponTableView = ui::TableView::create({0, 50, bounds.width(), bounds.height() - 50});
    KMCouponDiscountCell::prepareTable(*couponTableView);
    couponTableView->dataSource = KMKit::weakSelf(this);
    couponTableView->delegate = KMKit::weakSelf(this);
    couponTableView->hidden = true;
    view()->addSubview(couponTableView);
    // -1 means nothing chosen; onConfirmAction ignores any negative value.
    selectedIndex = -1;
}

void KMPaySelectViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    // Runs at every appearance, so the lists and the mark are rebuilt after returning from the
    // purchase page.
    loadLists();
}

void KMPaySelectViewController::loadLists() {
    showLoadingHUD();
    KMBFRequest::couponListRequestWithResult(
        KMKit::weakCallback(this,
                            [](KMPaySelectViewController& self, std::shared_ptr<net::Operation>,
                               const KMRequestError& error, std::shared_ptr<KMCouponListModel> lists) {
                                self.hiddenLoadingHUD();
                                // On a failure or an empty answer the old lists, table and mark
                                // stay as they were, and only the server's message is shown.
                                if (error.errorCode != 0 || !lists) return KMToast::showHUDWithText(error.errorMessage);
                                self.couponArray.clear();
                                for (const auto& coupon : lists->coupons) {
                                    // Null coupons and coupons flagged invalid are dropped; row
                                    // numbers index these filtered arrays, not the server's lists.
                                    if (coupon && !coupon->invalid) self.couponArray.push_back(coupon);
                                }
                                self.discountArray.clear();
                                for (const auto& discount : lists->discounts) {
                                    if (discount) self.discountArray.push_back(discount);
                                }
                                const auto& coupon = self.selectedCouponId;
                                // A real coupon id searches the coupons; "-1" or "0" with a
                                // discount id searches the discounts; "-1" or "0" without one
                                // marks the cash row. With no coupon id at all the search never
                                // matches, and an id missing from the new list also leaves -1, so
                                // nothing is marked.
                                if (!coupon || (*coupon != "-1" && *coupon != "0")) {
                                    self.selectedIndex = -1;
                                    for (std::size_t row = 0; row < self.couponArray.size(); ++row) {
                                        if (coupon && self.couponArray[row]->couponId == *coupon) {
                                            self.selectedIndex = static_cast<std::int64_t>(row);
                                            break;
                                        }
                                    }
                                } else if (self.selectedDiscountId) {
                                    self.selectedIndex = -1;
                                    for (std::size_t row = 0; row < self.discountArray.size(); ++row) {
                                        // Both sides are optional; since selectedDiscountId is set
                                        // here, a discount without an id matches nothing.
                                        if (self.discountArray[row]->discountId == self.selectedDiscountId) {
                                            self.selectedIndex = static_cast<std::int64_t>(row);
                                            break;
                                        }
                                    }
                                } else {
                                    self.selectedIndex = kCashRow;
                                    self.setCashMark(true);
                                }
                                // With both lists empty the purchase offer replaces the table; the
                                // table is reloaded only when it is shown.
                                const bool empty = self.couponArray.empty() && self.discountArray.empty();
                                self.couponTableView->hidden = empty;
                                self.buyCouponView->hidden = !empty;
                                if (!empty) self.couponTableView->reloadData();
                            }),
        subtypeId);
}

std::size_t KMPaySelectViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section == kCouponSection ? couponArray.size() : discountArray.size();
}

std::shared_ptr<ui::TableViewCell> KMPaySelectViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<KMCouponDiscountCell>(
        tableView.dequeueReusableCellWithIdentifier(KMCouponDiscountCell::kReuseIdentifier));
    // selectedIndex is a bare row, so the section decides which id must be set for the row to be
    // marked.
    const auto row = static_cast<std::int64_t>(indexPath.row);
    bool marked = false;
    if (indexPath.section == kCouponSection) {
        cell->setCellWithCoupon(couponArray[indexPath.row], nullptr);
        marked = selectedCouponId != "-1" && row == selectedIndex;
    } else {
        cell->setCellWithCoupon(nullptr, discountArray[indexPath.row]);
        marked = selectedDiscountId.has_value() && row == selectedIndex;
    }
    cell->selectImageView->highlighted = marked;
    return cell;
}

void KMPaySelectViewController::setCashMark(bool on) { cashPayView->indicateView()->setSelected(on); }

void KMPaySelectViewController::unmarkPrevious() {
    if (selectedIndex == kCashRow) {
        setCashMark(false);
    } else if (selectedIndex >= 0) {
        // selectedIndex keeps no section, so the same row is cleared in both sections; a cell the
        // table does not return is skipped.
        for (std::size_t section : {kCouponSection, kDiscountSection}) {
            const auto cell = std::dynamic_pointer_cast<KMCouponDiscountCell>(
                couponTableView->cellForRowAtIndexPath({section, static_cast<std::size_t>(selectedIndex)}));
            if (cell) cell->selectImageView->highlighted = false;
        }
    }
}

void KMPaySelectViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    unmarkPrevious();
    if (const auto cell = std::dynamic_pointer_cast<KMCouponDiscountCell>(tableView.cellForRowAtIndexPath(indexPath))) {
        cell->selectImageView->highlighted = true;
    }
    if (indexPath.section == kCouponSection) {
        if (indexPath.row >= couponArray.size()) return;
        // Choosing one kind clears the other id, so at most one of the two is held and
        // onConfirmAction can tell the section from it.
        selectedCouponId = couponArray[indexPath.row]->couponId;
        selectedDiscountId.reset();
    } else {
        if (indexPath.row >= discountArray.size()) return;
        selectedDiscountId = discountArray[indexPath.row]->discountId;
        selectedCouponId.reset();
    }
    selectedIndex = static_cast<std::int64_t>(indexPath.row);
    // For coupon row 2: selectedCouponId takes that coupon's id, selectedDiscountId is cleared,
    // selectedIndex becomes 2, and onConfirmAction sends couponArray[2] and pops.
    onConfirmAction();
}

void KMPaySelectViewController::cashPayTap() {
    unmarkPrevious();
    setCashMark(true);
    selectedIndex = kCashRow;
    // Both ids are cleared; the cash choice lives in selectedIndex alone.
    selectedCouponId.reset();
    selectedDiscountId.reset();
    onConfirmAction();
}

void KMPaySelectViewController::onConfirmAction() {
    // With nothing chosen the screen stays open and the delegate is not called.
    if (selectedIndex < 0) return;
    // Without a live delegate the choice is not reported, but the screen still closes.
    if (const auto listener = delegate.lock()) {
        const auto row = static_cast<std::size_t>(selectedIndex);
        if (selectedIndex == kCashRow) {
            listener->onPaySelect(std::nullopt, nullptr, nullptr);
        } else if (selectedCouponId && row < couponArray.size()) {
            listener->onPaySelect(std::nullopt, nullptr, couponArray[row]);
        } else if (selectedDiscountId && row < discountArray.size()) {
            listener->onPaySelect(std::nullopt, discountArray[row], nullptr);
        }
    }
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}
