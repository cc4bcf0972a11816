/*
 * Shows the discounts the server offers for subId and expire as selectable cards, plus a
 * no-discount row when typeId is set. viewDidLoad builds both views and starts the request. Its
 * answer fills coupons, finds the preselected row from selectedId and reloads the table. Picking a
 * card or the no-discount row reports the choice to the weak delegate and pops the page.
 */
#include "payment/KMCouponListViewController.h"

#include "KMKit/KMDiscountListModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "payment/KMCouponDiscountCell.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kLoadFailedText = "网络状态不好，请重试～";
constexpr const char* kNoDiscountText = "暂无可用优惠券~";

}  // namespace

std::shared_ptr<KMCouponListViewController> KMCouponListViewController::create() {
    return ui::make<KMCouponListViewController>();
}

void KMCouponListViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("请选择");
    const ui::Rect bounds = view()->bounds();
    view()->setBackgroundColor(KMKit::mainBgColor());

    cashPayView = KMActionView::create({0, 0, bounds.width(), 40});
    cashPayView->setBackgroundColor(ui::Color::whiteColor());
    cashPayView->imageView()->hidden = true;
    cashPayView->separateView->hidden = true;
    cashPayView->mainLabel->setText("暂不使用");
    cashPayView->indicateButton()->setImage(ui::Image::named("IconGRoundOff"));
    cashPayView->indicateButton()->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Selected);
    cashPayView->indicateView()->userInteractionEnabled = false;
    // The no-discount row starts selected when selectedId is "-1", and it is shown only when
    // typeId has a value.
    cashPayView->indicateView()->setSelected(selectedId == "-1");
    cashPayView->hidden = !typeId;
    cashPayView->addTarget(ui::ControlEvent::TouchUpInside,
                           KMKit::weakCallback(this, [](KMCouponListViewController& self) { self.cashPayTap(); }));
    view()->addSubview(cashPayView);

    // When the no-discount row is shown, the table starts 50 points down, 10 below that 40-point
    // row; otherwise it fills the view.
    const ui::Rect tableFrame = typeId ? ui::Rect{0, 50, bounds.width(), bounds.height() - 50} : bounds;
    couponTableView = KMTableView::create(tableFrame);
    KMCouponDiscountCell::prepareTable(*couponTableView);
    couponTableView->dataSource = KMKit::weakSelf(this);
    couponTableView->delegate = KMKit::weakSelf(this);
    view()->addSubview(couponTableView);

    showLoadingHUD();
    // Reset before loading, so no row is marked until the answer finds the preselected one.
    selectedIndex = -1;
    // The answer keeps the screen alive until it has come, also after the user left it.
    auto self = std::static_pointer_cast<KMCouponListViewController>(shared_from_this());
    KMBFRequest::discountListRequestWithResult(
        [self](auto, const KMRequestError& error, std::shared_ptr<KMDiscountListModel> list) {
            if (error.errorCode != 0 || !list) {
                self->couponTableView->showEmptyInfo(kLoadFailedText, ui::Image::named("IconCoupon"));
            } else {
                self->coupons.clear();
                // Null entries are dropped, so every stored row has a model.
                for (const auto& discount : list->discounts) {
                    if (discount) self->coupons.push_back(discount);
                }
                // The first row whose discountId equals selectedId becomes selectedIndex; with no
                // selectedId or no match, it stays -1.
                for (std::size_t row = 0; row < self->coupons.size(); ++row) {
                    if (self->selectedId && self->coupons[row]->discountId == self->selectedId) {
                        self->selectedIndex = static_cast<std::int64_t>(row);
                        break;
                    }
                }
                self->couponTableView->reloadData();
                // The table reloads before the empty check, so an empty answer clears any earlier
                // rows and then shows the empty message.
                if (self->coupons.empty()) {
                    self->couponTableView->showEmptyInfo(kNoDiscountText, ui::Image::named("IconCoupon"));
                } else {
                    self->couponTableView->hiddenEmptyInfo();
                }
            }
            self->hiddenLoadingHUD();
        },
        subId, expire);
}

std::shared_ptr<ui::TableViewCell> KMCouponListViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<KMCouponDiscountCell>(
        tableView.dequeueReusableCellWithIdentifier(KMCouponDiscountCell::kReuseIdentifier));
    cell->setCellWithCoupon(nullptr, coupons[indexPath.row]);
    // A row is marked only when a selectedId was given and the row is the one found for it.
    cell->selectImageView->highlighted = selectedId && static_cast<std::int64_t>(indexPath.row) == selectedIndex;
    return cell;
}

void KMCouponListViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Rows past the loaded list are ignored, so coupons is never indexed out of range.
    if (indexPath.row >= coupons.size()) return;
    if (const auto cell = std::dynamic_pointer_cast<KMCouponDiscountCell>(tableView.cellForRowAtIndexPath(indexPath))) {
        cell->selectImageView->highlighted = true;
    }
    // The tapped cell is marked and the previously found one unmarked, wherever the table returns
    // those cells, before the page closes.
    if (selectedIndex >= 0 && selectedIndex != static_cast<std::int64_t>(indexPath.row)) {
        const auto previous = std::dynamic_pointer_cast<KMCouponDiscountCell>(
            tableView.cellForRowAtIndexPath({0, static_cast<std::size_t>(selectedIndex)}));
        if (previous) previous->selectImageView->highlighted = false;
    }
    // A picked discount is passed with no type, and the listener is told only if it still exists.
    if (const auto listener = delegate.lock()) listener->onCouponSelect(coupons[indexPath.row], std::nullopt);
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

void KMCouponListViewController::cashPayTap() {
    cashPayView->indicateView()->setSelected(true);
    selectedIndex = kCashRow;
    // Choosing no discount passes a null discount and the screen's typeId, then pops the page the
    // same way a row pick does.
    if (const auto listener = delegate.lock()) listener->onCouponSelect(nullptr, typeId);
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}
