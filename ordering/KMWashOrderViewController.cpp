/*
 * Builds and drives a wash-order form: a scroll view of tagged rows above a bottom bar that
 * carries the price labels and the submit button. The order being built lives in orderPlaceInfo.
 * Chosen value-added levels and discounts, keyed by type id, sit in addedValueDictionary and
 * discountDictionary, and submissionOrder merges them in at submit time. viewWillAppear calls
 * updateView, which fetches the car list on the first pass and the order preview after that; the
 * preview answer sets orderInfo and calls updateOrderInfo. Row taps, switches, sheets, alerts and
 * the chooser screens' delegate callbacks all edit that same state, and rows are found again
 * through their tags in viewArray.
 */
#include "ordering/KMWashOrderViewController.h"

#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMAdditionView.h"
#include "KMUIKit/KMAlertSheetView.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMSwitch.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMCarSelectViewController.h"
#include "account/KMLoginViewController.h"
#include "app/KMHomeViewController.h"
#include "ordering/KMUserRemarkView.h"
#include "payment/KMCouponListViewController.h"
#include "payment/KMPaySelectViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

// Content alignments of createActionItem.
constexpr std::int64_t kAlignLeft = 0;
// Only this value right-aligns a row's content label; every other alignment value gives left
// alignment.
constexpr std::int64_t kAlignRight = 2;

// Passed as the ordering argument of the car-list request.
constexpr std::int64_t kCarListOrder = 1;
constexpr const char* kRemarkPlaceholder = "注意事项或车辆周围环境";

// The first `count` UTF-16 units of the text, as the platform counts lengths (all of it when
// it is shorter), taking a character outside the basic plane whole rather than cutting it.
std::size_t leadingUnits(const std::string& text, std::size_t count) {
    // The count is in UTF-16 units. For "A😀B" with count 2 the units are A, high, low, B; unit 1
    // is a high surrogate, so the result is 3.
    const std::u16string units = base::text::toUtf16(text);
    if (count >= units.size()) return units.size();
    const bool cutsPair = count > 0 && units[count - 1] >= 0xD800 && units[count - 1] <= 0xDBFF;
    return cutsPair ? count + 1 : count;
}

// The car's whole description, its plate and the two characters after it in the application
// font 15; the rest keeps the label's own font.
ui::AttributedString carDescription(const KMUserCarModel& car) {
    ui::AttributedString text(car.car_desc.value_or(""));
    // A plate 7 units long gives the first 9 units the larger font. leadingUnits keeps the range
    // from ending inside a surrogate pair.
    const std::size_t plateLength = base::text::utf16Length(car.plate.value_or(""));
    ui::TextAttributes lead;
    lead.font = KMKit::normalFontWithSize(15);
    text.addAttributes(lead, 0, leadingUnits(text.string(), plateLength + 2));
    return text;
}

}  // namespace

std::shared_ptr<KMWashOrderViewController> KMWashOrderViewController::create() {
    return ui::make<KMWashOrderViewController>();
}

KMWashOrderViewController::~KMWashOrderViewController() {
    // Hides any HUD a pending request left up and drops the keyboard observers added in
    // viewDidLoad.
    hiddenLoadingHUD();
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void KMWashOrderViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("服务订单");
    // These maps are keyed by the value-added type and badge codes the server sends; the badge map
    // is read in showLevelSheet.
    vaIconDictionary = {{"wax", "OrderWaxesIcon"},       {"glass", "OrderGlassIcon"},
                        {"water", "OrderGlassyWaterIcon"}, {"shellac", "OrderShellacIcon"},
                        {"deepclean", "OrderDeepCleanIcon"}, {"other", "OrderOtherIcon"}};
    vaBadgeDictionary = {{"10", "OrderNewIcon"}, {"20", "OrderDiscountIcon"}};
    vaSubBadgeDictionary = {{"10", "NewIcon"}, {"20", "DiscountIcon"}};

    const ui::Rect bounds = view()->bounds();
    view()->setBackgroundColor(KMKit::tableBgColor());
    scrollView = ui::make<ui::ScrollView>();
    scrollView->setFrame({0, 0, bounds.width(), bounds.height() - kBottomBarHeight});
    scrollView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    view()->addSubview(scrollView);
    buildBottomBar(bounds.width(), bounds.height());

    orderPlaceInfo = KMAddOrder{};
    orderPlaceInfo.clean_inside = false;
    orderPlaceInfo.clean_wheel = true;
    fistLoad = true;
    // This is decided only once, here. The inside-clean row exists only if orderInfo was already
    // set, with the flag on, before the view loaded.
    hasCleanInsideView = orderInfo && orderInfo->clean_inside_on == 1;
    hasWashCouponView = isFirstAddCar = needRefreshCarArray = false;
    discountDictionary.clear();
    addedValueDictionary.clear();
    viewArray.clear();
    valueAddedArray.clear();
    if (defaultDiscount && defaultDiscount->value_added_type_id) {
        discountDictionary[*defaultDiscount->value_added_type_id] = defaultDiscount;
    }
    // With no default coupon the wash payment starts as "-2", which isUseCoupon and
    // submissionOrder treat as no coupon.
    orderPlaceInfo.couponId = defaultCoupon ? defaultCoupon->couponId : std::optional<std::string>("-2");

    // The form is built after the state reset, because it reads hasCleanInsideView and its disturb
    // switch writes orderPlaceInfo.disturb.
    buildForm(bounds.width());

    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::kKeyboardDidShowNotification,
                       KMKit::weakCallback(this, [](KMWashOrderViewController& self, const base::Notification& note) {
                           self.keyboardWasShown(note.userInfo);
                       }));
    center.addObserver(this, ui::kKeyboardDidHideNotification,
                       KMKit::weakCallback(this, [](KMWashOrderViewController& self, const base::Notification&) {
                           self.keyboardWasHidden();
                       }));
    // Clearing the car list makes the first logged-in updateView fetch cars before it asks for a
    // preview.
    carArray.reset();
}

void KMWashOrderViewController::buildBottomBar(double width, double height) {
    auto bar = ui::make<ui::View>();
    bar->setFrame({0, height - kBottomBarHeight, width, kBottomBarHeight});
    bar->setBackgroundColor(ui::Color::whiteColor());
    bar->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin;
    auto line = ui::make<ui::View>();
    line->setFrame({0, 0, width, 0.5});
    line->setBackgroundColor(KMKit::tableSeparateColor());
    line->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    bar->addSubview(line);

    payInfoLabel = ui::make<ui::Label>();
    // Both labels stop 105 points short of the right edge, leaving room for the 93-point button at
    // width-105.
    payInfoLabel->setFrame({0, 10, width - 105, 20});
    payInfoLabel->textAlignment = ui::TextAlignment::Center;
    payInfoLabel->font = KMKit::normalFontWithSize(14);
    payInfoLabel->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    bar->addSubview(payInfoLabel);

    payInfoSubLabel = ui::make<ui::Label>();
    payInfoSubLabel->setFrame({0, 38, width - 105, 13});
    payInfoSubLabel->textAlignment = ui::TextAlignment::Center;
    payInfoSubLabel->font = KMKit::normalFontWithSize(12);
    payInfoSubLabel->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    payInfoSubLabel->tag = 1;
    payInfoSubLabel->userInteractionEnabled = true;
    // Tapping the sub label runs gestureTap, which opens the price offer's command.
    ui::addGestureRecognizer(*payInfoSubLabel, ui::TapGestureRecognizer::create(KMKit::weakCallback(
                                                   this, [](KMWashOrderViewController& self) { self.gestureTap(); })));
    bar->addSubview(payInfoSubLabel);

    payButton = ui::make<ui::Button>();
    payButton->setFrame({width - 105, 12, 93, 40});
    payButton->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin;
    KMUIIKit::addGreenBgEffect(*payButton);
    payButton->setTitle("提交订单");
    payButton->addTarget(ui::ControlEvent::TouchUpInside,
                         KMKit::weakCallback(this, [](KMWashOrderViewController& self) { self.onPayAction(); }));
    bar->addSubview(payButton);
    view()->addSubview(bar);
}

void KMWashOrderViewController::buildForm(double width) {
    double y = 0;
    // Every stacked item goes into viewArray, which is where getActionViewByTag finds it. Unless
    // takesSpace is false, y moves to the item's bottom, so the next row starts there.
    const auto stack = [&](const std::shared_ptr<ui::View>& item, bool takesSpace = true) {
        viewArray.push_back(item);
        scrollView->addSubview(item);
        if (takesSpace) y = item->frame().maxY();
    };
    const auto named = [](const char* name) { return ui::Image::named(name); };
    stack(createGroupTitleItem("基本信息", {0, y, width, 0}));
    stack(createActionItem(1, "服务车辆:", named("OrderCarIcon"), nullptr, kAlignLeft, {0, y, width, 0}, kCarTag));
    stack(createActionItem(3, "车辆位置:", named("OrderPosIcon"), nullptr, kAlignLeft, {0, y, width, 0}, kPlaceTag));
    stack(createActionItem(2, "服务免扰:", named("OrderDistrubIcon"), nullptr, kAlignLeft, {0, y, width, 0}, kDisturbTag));
    stack(createGroupTitleItem("洗车服务", {0, y, width, 0}));
    stack(createActionItem(8, "车外清洗", named("OrderWashIcon"), nullptr, kAlignRight, {0, y, width, 0}, kWashTag));
    auto washPay = createActionItem(9, "", named("OrderCouponIcon"), nullptr, kAlignRight, {0, y, width, 0}, kWashPayTag);
    washPay->hidden = true;
    // The hidden wash-payment row does not move y, so it lies under the wheel row at the same
    // position.
    stack(washPay, false);
    stack(createActionItem(2, "轮毂清洗", named("OrderWheelIcon"), nullptr, kAlignRight, {0, y, width, 0}, kWheelTag));
    if (hasCleanInsideView) {
        stack(createActionItem(2, "内饰简洗", named("OrderInnerCleanIcon"), nullptr, kAlignRight, {0, y, width, 0},
                               kInsideTag));
    }
    // This is the index of the last wash row: the inside-clean row when it exists, else the wheel
    // row.
    lastIndex = static_cast<std::int64_t>(viewArray.size()) - 1;
    stack(createActionItem(4, "", nullptr, nullptr, kAlignLeft, {0, y, width, 0}, kTimeTag));
    stack(createActionItem(5, "填写备注:", nullptr, nullptr, kAlignLeft, {0, y, width, 0}, kRemarkTag));
    scrollView->setContentSize({width, y + 20});

    // The do-not-disturb choice of the last order, and the row's text for it.
    const auto disturb = getActionViewByTag(kDisturbTag);
    // The disturb row is of kind 2, so its indicator is the KMSwitch that createActionItem set up.
    const auto toggle = std::dynamic_pointer_cast<KMSwitch>(disturb->indicateView());
    setSwitchSilently(disturb, base::UserDefaults::standard().boolForKey(kDisturbKey));
    // setSwitchSilently suppresses the switch's own handler, so the handler is called once here by
    // hand. That writes orderPlaceInfo.disturb and the row's text from the stored value.
    onToggleAction(*toggle);

    // These two entries are not added to the scroll view here. alertSheet reads entry 2*index+2 as
    // type index's row, so type 0's row is expected at entry 2.
    valueAddedArray.push_back(createGroupTitleItem("美容服务", {0, y, width, 0}));
    valueAddedArray.push_back(createSeparateItem({0, y, width, 0}));
}

std::shared_ptr<KMActionView> KMWashOrderViewController::createActionItem(std::int64_t kind, const std::string& title,
                                                                          ui::ImagePtr image, ui::ImagePtr badgeImage,
                                                                          std::int64_t alignment, const ui::Rect& rect,
                                                                          std::int64_t tag) {
    // Every row is kRowHeight tall, whatever height the given rect has.
    const ui::Rect frame{rect.x(), rect.y(), rect.width(), kRowHeight};
    // Kind chooses the right-hand part: 1 and 9 get an arrow and onItemAction, 2 and 6 a switch (6
    // on a KMAdditionView), 3 and 4 only end editing on tap, 5 a text field with a camera button,
    // and anything else nothing.
    std::shared_ptr<KMActionView> row = kind == 6 ? KMAdditionView::create(frame) : KMActionView::create(frame);
    row->mainLabel->setText(title);
    row->setImage(image);
    row->imageView()->contentMode = ui::ContentMode::Center;
    row->imageView()->hidden = !image;
    row->badgeImageView->image = badgeImage;
    row->badgeImageView->hidden = !badgeImage;
    if (const auto label = row->contentLabel()) {
        label->textAlignment = alignment == kAlignRight ? ui::TextAlignment::Right : ui::TextAlignment::Left;
    }
    // The row's own targets capture a raw pointer, so they do not hold a shared reference to the
    // row that owns them.
    KMActionView* const raw = row.get();
    const auto onRow = [this](void (KMWashOrderViewController::*action)(KMActionView&), KMActionView* target) {
        return KMKit::weakCallback(this, [action, target](KMWashOrderViewController& self) { (self.*action)(*target); });
    };
    const auto tap = KMKit::weakCallback(this, [](KMWashOrderViewController& self) { self.onTap(); });
    switch (kind) {
    case 1:
    case 9:
        row->indicateButton()->setImage(ui::Image::named("IconArrow"));
        row->indicateView()->userInteractionEnabled = false;
        row->addTarget(ui::ControlEvent::TouchUpInside, onRow(&KMWashOrderViewController::onItemAction, raw));
        break;
    case 2:
    case 6: {
        auto toggle = KMSwitch::create();
        ui::Control* const control = toggle.get();
        toggle->addTarget(ui::ControlEvent::ValueChanged,
                          KMKit::weakCallback(this, [control](KMWashOrderViewController& self) {
                              self.onToggleAction(*control);
                          }));
        row->setIndicateView(toggle);
        row->addTarget(ui::ControlEvent::TouchUpInside, tap);
        break;
    }
    case 3:
        row->indicateView()->hidden = true;
        row->addTarget(ui::ControlEvent::TouchUpInside, tap);
        break;
    case 4:
        row->contentView()->hidden = true;
        row->addTarget(ui::ControlEvent::TouchUpInside, tap);
        break;
    case 5: {
        auto input = ui::make<ui::TextField>();
        input->font = ui::Font::system(13);
        input->placeholder = kRemarkPlaceholder;
        input->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
        input->returnKeyType = ui::ReturnKeyType::Done;
        input->delegate = KMKit::weakSelf(this);
        row->setContentLabel(input);
        // Held only weakly; submissionOrder reads the remark from it at submit time.
        commentTextField = input;
        row->indicateButton()->setImage(ui::Image::named("IconCamera"));
        row->indicateView()->addTarget(ui::ControlEvent::TouchUpInside, KMKit::weakCallback(this, [](KMWashOrderViewController& self) {
                                           self.onShowCameraAction();
                                       }));
        break;
    }
    default:   // 8: nothing at the right, no action
        row->indicateView()->hidden = true;
        break;
    }
    // The tag is set last, and getActionViewByTag and every handler that dispatches on it rely on
    // it.
    row->tag = static_cast<int>(tag);
    row->layoutSubviews();
    return row;
}

std::shared_ptr<ui::View> KMWashOrderViewController::createGroupTitleItem(const std::string& title, const ui::Rect& rect) {
    auto item = ui::make<ui::View>();
    item->setFrame({rect.x(), rect.y(), rect.width(), kGroupTitleHeight});
    item->setBackgroundColor(KMKit::mainBgColor());
    item->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    auto label = ui::make<ui::Label>();
    label->setFrame({10, 0, rect.width() - 20, kGroupTitleHeight});
    label->font = KMKit::normalFontWithSize(14);
    label->textColor = KMKit::yellowTextColor();
    label->setBackgroundColor(KMKit::mainBgColor());
    label->setText(title);
    item->addSubview(label);
    auto line = ui::make<ui::View>();
    line->setFrame({0, kGroupTitleHeight - 0.5, rect.width(), 0.5});
    line->setBackgroundColor(KMKit::tableSeparateColor());
    item->addSubview(line);
    return item;
}

std::shared_ptr<ui::View> KMWashOrderViewController::createSeparateItem(const ui::Rect& rect) {
    auto item = ui::make<ui::View>();
    item->setFrame({rect.x(), rect.y(), rect.width(), kSeparatorHeight});
    item->setBackgroundColor(KMKit::tableBgColor());
    auto line = ui::make<ui::View>();
    line->setFrame({0, kSeparatorHeight - 0.5, rect.width(), 0.5});
    line->setBackgroundColor(KMKit::tableSeparateColor());
    item->addSubview(line);
    return item;
}

void KMWashOrderViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    // This runs on every appearance, so a car chosen on another screen (onCarSelected) is applied
    // here on return.
    updateView();
}

void KMWashOrderViewController::viewDidAppear(bool animated) {
    KMBaseViewController::viewDidAppear(animated);
    // This happens only on the first appearance. firstLoadDisplay runs here only if the user is
    // logged in and the car list has already arrived. If it arrives later, requestCarArray's
    // answer calls it instead, because fistLoad is false by then.
    if (fistLoad) {
        if (!checkLoginState() && isFirstAddCar) firstLoadDisplay();
        fistLoad = false;
    }
    // Set by addUserCarSuccess: the car list is fetched again and the wash payment falls back to
    // "-2".
    if (needRefreshCarArray) {
        needRefreshCarArray = false;
        requestCarArray();
        orderPlaceInfo.couponId = "-2";
    }
}

void KMWashOrderViewController::updateView() {
    // Nothing is shown, and nothing is fetched, until orderInfo exists.
    if (!orderInfo) return;
    const auto place = getActionViewByTag(kPlaceTag);
    place->contentLabel()->setText(addressString);

    const auto carRow = getActionViewByTag(kCarTag);
    if (carArray && !carArray->empty()) {
        std::shared_ptr<KMUserCarModel> current;
        if (orderPlaceInfo.carId) {
            for (const auto& car : *carArray) {
                if (car && car->carId == orderPlaceInfo.carId) {
                    current = car;
                    break;
                }
            }
        }
        // The chosen car is kept if it is still in the list; otherwise the first car is used.
        // Choosing id 5 after it was deleted therefore switches to cars[0].
        if (!current) current = carArray->front();
        orderPlaceInfo.carId = current ? current->carId : std::nullopt;
        if (currentCarId != orderPlaceInfo.carId) currentCarId = orderPlaceInfo.carId;
        carRow->contentLabel()->setAttributedText(current ? carDescription(*current) : ui::AttributedString());
        carRow->mainLabel->textColor = ui::Color::blackColor();
    } else {
        // With no cars, carId is cleared, which makes onPayAction stop at its no-car alert.
        orderPlaceInfo.carId.reset();
        carRow->contentLabel()->setText("请选择");
    }

    if (KMUserProfileModel::sharedModel()->isLogin) {
        // The first logged-in pass fetches cars; later passes fetch the preview. The HUD goes up
        // after either request is sent, and its answer takes it down.
        if (!carArray) {
            requestCarArray();
        } else {
            requestOrderPreview();
        }
        showLoadingHUD();
    }
}

void KMWashOrderViewController::requestCarArray() {
    // The answer keeps the page alive until it has run (the page then shows it).
    auto self = std::static_pointer_cast<KMWashOrderViewController>(shared_from_this());
    KMBFRequest::carListRequestWithResult(
        [self](auto, const KMRequestError& error, auto) {
            self->hiddenLoadingHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            self->carArray = KMUserProfileModel::sharedModel()->userCarArray;
            // isFirstAddCar tells viewDidAppear that the cars have arrived. When that first
            // appearance is already over, firstLoadDisplay runs here.
            self->isFirstAddCar = true;
            if (!self->fistLoad) self->firstLoadDisplay();
            self->updateView();
        },
        kCarListOrder);
}

void KMWashOrderViewController::requestOrderPreview() {
    // useCash is true only while no wash payment state is set.
    const bool useCash = !orderPlaceInfo.couponId.has_value();
    KMBFRequest::preOrderRequestWithResult(
        KMKit::weakCallback(this,
                            [](KMWashOrderViewController& self, std::shared_ptr<net::Operation>,
                               const KMRequestError& error, std::shared_ptr<KMPreOrderModel> model) {
                                self.hiddenLoadingHUD();
                                if (error.errorCode != 0 || !model) return KMToast::showHUDWithText(error.errorMessage);
                                self.orderInfo = std::move(model);
                                self.carArray = KMUserProfileModel::sharedModel()->userCarArray;
                                // Withdrawn wash deductions are dropped before updateOrderInfo
                                // redraws from the new model.
                                self.dropWithdrawnWashDeduction();
                                self.updateOrderInfo();
                            }),
        coord, std::nullopt, orderPlaceInfo.couponId, orderPlaceInfo.carId, std::nullopt, useCash);
}

void KMWashOrderViewController::firstLoadDisplay() {
    // With no current car and no cars at all, the add-car form is pushed with this page as its
    // delegate, and its addUserCarSuccess leads to a refetch. Otherwise the marketing offer is
    // requested.
    if (!currentCarId && (!carArray || carArray->empty())) {
        const auto form = KMAddUserCarViewController::create(-1, KMKit::weakSelf(this));
        if (const auto navigation = navigationController()) navigation->pushViewController(form, true);
        return;
    }
    requestMarketing();
}

bool KMWashOrderViewController::checkLoginState() {
    if (KMUserProfileModel::sharedModel()->isLogin) return false;
    presentViewController(KMLoginViewController::create(), true);
    return true;
}

// Returns the first item with the tag, or null when none has it or it is not a KMActionView. Only
// items stacked by buildForm are searched.
std::shared_ptr<KMActionView> KMWashOrderViewController::getActionViewByTag(int tag) const {
    for (const auto& item : viewArray) {
        if (item->tag == tag) return std::dynamic_pointer_cast<KMActionView>(item);
    }
    return nullptr;
}

bool KMWashOrderViewController::isUseCoupon() const {
    const auto& state = orderPlaceInfo.couponId;
    // No state, or any id other than the three markers, counts as using a coupon.
    return !state || (*state != "0" && *state != "-1" && *state != "-2");
}

void KMWashOrderViewController::onItemAction(KMActionView& row) {
    view()->endEditing(true);
    const auto navigation = navigationController();
    if (!navigation) return;
    if (row.tag == kCarTag) {
        if (checkLoginState()) return;
        auto chooser = KMCarSelectViewController::create();
        chooser->carArray = carArray.value_or(std::vector<std::shared_ptr<KMUserCarModel>>{});
        chooser->carId = orderPlaceInfo.carId;
        chooser->delegate = KMKit::weakSelf(this);
        navigation->pushViewController(chooser, true);
    } else if (row.tag == kWashPayTag) {
        if (checkLoginState()) return;
        // Without a wash level there is nothing to choose a payment for.
        if (!orderInfo || !orderInfo->washCar || orderInfo->washCar->itemArray.empty() ||
            !orderInfo->washCar->itemArray.front()) {
            return;
        }
        auto choice = KMPaySelectViewController::create();
        choice->selectedCouponId = orderPlaceInfo.couponId;
        if (orderInfo->price) {
            // The value-added wash price is used as soon as any value-added level is chosen.
            choice->realPrice = addedValueDictionary.empty() ? orderInfo->price->real_wash_car_price
                                                             : orderInfo->price->va_wash_car_price;
        }
        // The subtype is taken from the first wash level only.
        choice->subtypeId = std::to_string(orderInfo->washCar->itemArray.front()->subid);
        const auto wash = discountDictionary.find("-1");
        if (wash != discountDictionary.end()) {
            if (const auto* discount = std::get_if<std::shared_ptr<KMDiscountModel>>(&wash->second); discount && *discount) {
                choice->selectedDiscountId = (*discount)->discountId;
            }
        }
        choice->delegate = KMKit::weakSelf(this);
        navigation->pushViewController(choice, true);
    } else if (row.tag >= kDiscountRowTag) {
        if (checkLoginState()) return;
        // A row tagged kDiscountRowTag+2 stands for valueAddeds[2]. The list opens only when the
        // row's icon is highlighted and a level of that type is chosen.
        const auto index = static_cast<std::size_t>(row.tag - kDiscountRowTag);
        if (!row.imageView()->highlighted || !orderInfo || index >= orderInfo->valueAddeds.size()) return;
        const auto& type = orderInfo->valueAddeds[index];
        if (!type) return;
        const std::string typeId = type->type_id.value_or("");
        const auto level = addedValueDictionary.find(typeId);
        if (level == addedValueDictionary.end()) return;
        auto list = KMCouponListViewController::create();
        list->titleStr = row.mainLabel->text();
        list->subId = std::to_string(level->second);
        list->typeId = type->type_id;
        list->expire = false;
        // "-1" is the preselection when the type holds no discount model.
        list->selectedId = "-1";
        const auto chosen = discountDictionary.find(typeId);
        if (chosen != discountDictionary.end()) {
            if (const auto* discount = std::get_if<std::shared_ptr<KMDiscountModel>>(&chosen->second); discount && *discount) {
                list->selectedId = (*discount)->discountId;
            }
        }
        list->delegate = KMKit::weakSelf(this);
        navigation->pushViewController(list, true);
    }
}

void KMWashOrderViewController::onTap() { view()->endEditing(true); }

void KMWashOrderViewController::onValueAddedSelected(KMActionView& row) {
    view()->endEditing(true);
    // Type rows are tagged kTypeRowTag plus their index. A tap opens the type's description page
    // only when it has a non-empty URL.
    const auto index = static_cast<std::size_t>(row.tag - kTypeRowTag);
    if (row.tag < kTypeRowTag || !orderInfo || index >= orderInfo->valueAddeds.size()) return;
    const auto& type = orderInfo->valueAddeds[index];
    if (!type || !type->descurl || type->descurl->empty()) return;
    if (const auto navigation = navigationController()) {
        navigation->pushViewController(KMBridgedWebViewController::initWithUrl(*type->descurl), true);
    }
}

void KMWashOrderViewController::gestureTap() {
    view()->endEditing(true);
    if (checkLoginState()) return;
    const auto command = offerCommand();
    if (!command) return;
    if (const auto home = KMHomeViewController::getHomeViewController()) home->schemaAction(*command);
}

void KMWashOrderViewController::onShowCameraAction() {
    view()->endEditing(true);
    // The popup starts from the current photos; onUpdatePictures replaces them wholesale.
    auto popup = KMUserRemarkView::create(KMKit::weakSelf(this), orderPlaceInfo.photos);
    popup->show();
}

void KMWashOrderViewController::onUpdatePictures(std::vector<ui::ImagePtr> pictures) {
    view()->endEditing(true);
    orderPlaceInfo.photos = std::move(pictures);
}

void KMWashOrderViewController::setSwitchSilently(const std::shared_ptr<KMActionView>& row, bool on) {
    const auto toggle = row ? std::dynamic_pointer_cast<KMSwitch>(row->indicateView()) : nullptr;
    if (!toggle) return;
    // The old flag is restored rather than cleared, so a nested silent call leaves an outer one in
    // force.
    const bool wasSilent = silentSwitch_;
    silentSwitch_ = true;
    toggle->setOn(on);
    silentSwitch_ = wasSilent;
}

void KMWashOrderViewController::onToggleAction(ui::Control& control) {
    // While a switch is being set silently, its change is ignored here.
    if (silentSwitch_) return;
    const auto* toggle = dynamic_cast<KMSwitch*>(&control);
    if (!toggle) return;
    const bool on = toggle->isOn();
    const int tag = control.tag;
    // Tags in [kTypeRowTag, kDiscountRowTag) are value-added switches: on opens the level sheet,
    // off drops the type.
    if (tag == kDisturbTag) {
        orderPlaceInfo.disturb = on;
        getActionViewByTag(kDisturbTag)->contentLabel()->setText(on ? "服务过程不联系" : "未选");
    } else if (tag == kWheelTag) {
        orderPlaceInfo.clean_wheel = on;
        updateOrderInfo();
    } else if (tag == kInsideTag) {
        // The warning is only shown; clean_inside is still set on below. alertView turns it back
        // off if the first button is chosen.
        if (on && orderInfo && orderInfo->eta && orderInfo->eta->needReserve) {
            auto alert = KMAlertView::create(
                "警示", "清洗内饰时需要车主到场，工人会在早晨时段电话联系，可能会影响您的休息，确认清洗内饰么",
                KMKit::weakSelf(this), {"取消", "确定"});
            alert->tag = kInsideAlertTag;
            alert->show();
        }
        orderPlaceInfo.clean_inside = on;
        updateOrderInfo();
    } else if (tag >= kTypeRowTag && tag < kDiscountRowTag && orderInfo) {
        const auto index = static_cast<std::size_t>(tag - kTypeRowTag);
        if (index >= orderInfo->valueAddeds.size()) return;
        if (on) {
            showLevelSheet(index, tag);
        } else {
            switchValueAddedOff(index);
        }
    }
}

void KMWashOrderViewController::switchValueAddedOff(std::size_t index) {
    // Turning any type off resets defaultSelectedVAId to -1 and removes both the type's level and
    // its discount.
    defaultSelectedVAId = -1;
    const auto type = orderInfo->valueAddeds[index];
    if (type) {
        addedValueDictionary.erase(type->type_id.value_or(""));
        discountDictionary.erase(type->type_id.value_or(""));
    }
    updateOrderInfo();
}

void KMWashOrderViewController::showLevelSheet(std::size_t index, int sheetTag) {
    const auto type = orderInfo->valueAddeds[index];
    auto sheet = KMAlertSheetView::create(std::static_pointer_cast<KMAlertSheetDelegate>(
        std::static_pointer_cast<KMWashOrderViewController>(shared_from_this())));
    if (type) {
        for (const auto& level : type->itemArray) {
            if (!level) continue;
            // The level's numeric badge is looked up as text, so badge 20 gives the "DiscountIcon"
            // image name.
            const auto badge = vaSubBadgeDictionary.find(std::to_string(level->badge));
            const std::string text = level->level_desc.value_or("");
            const std::string detail = level->alone_price_desc.value_or("");
            if (badge != vaSubBadgeDictionary.end()) {
                sheet->addButtonWithImage(badge->second, text, detail);
            } else {
                sheet->addButtonWithImage(ui::ImagePtr{}, text, detail);
            }
        }
    }
    sheet->tag = sheetTag;
    sheet->showInView(view());
}

void KMWashOrderViewController::alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) {
    const int tag = sheet.tag;
    if (tag < kTypeRowTag || !orderInfo) return;
    const auto index = static_cast<std::size_t>(tag - kTypeRowTag);
    if (index >= orderInfo->valueAddeds.size() || !orderInfo->valueAddeds[index]) return;
    const auto type = orderInfo->valueAddeds[index];
    // Button n (n ≥ 1) picks itemArray[n-1]. With tag kTypeRowTag+1 and button 2, type 1's second
    // level becomes the choice.
    if (clickedButtonAtIndex >= 1) {
        const auto level = static_cast<std::size_t>(clickedButtonAtIndex - 1);
        if (level >= type->itemArray.size() || !type->itemArray[level]) return;
        addedValueDictionary[type->type_id.value_or("")] = type->itemArray[level]->subid;
        updateOrderInfo();
    } else if (clickedButtonAtIndex == 0 && 2 * index + 2 < valueAddedArray.size()) {
        const auto row = std::dynamic_pointer_cast<KMActionView>(valueAddedArray[2 * index + 2]);
        if (const auto toggle = row ? std::dynamic_pointer_cast<KMSwitch>(row->indicateView()) : nullptr) {
            toggle->setOn(false);
        }
    }
}

void KMWashOrderViewController::markRowRed(int tag) {
    const auto row = getActionViewByTag(tag);
    if (!row) return;
    // The row is reset to the placeholder and both labels turn red until the row is redrawn.
    row->contentLabel()->setText("请选择");
    row->mainLabel->textColor = ui::Color::redColor();
    row->contentLabel()->textColor = ui::Color::redColor();
}

void KMWashOrderViewController::alertView(KMAlertView& alertView, long clickedButtonAtIndex) {
    switch (alertView.tag) {
    case kInsideAlertTag:
        // Only the first button of the inside-clean warning undoes the choice. The switch is
        // turned off silently so that onToggleAction does not run again.
        if (clickedButtonAtIndex == 0) {
            setSwitchSilently(getActionViewByTag(kInsideTag), false);
            orderPlaceInfo.clean_inside = false;
            updateOrderInfo();
        }
        break;
    // The no-car and no-payment alerts mark their row red whichever button is pressed.
    case kNoCarAlertTag:
        markRowRed(kCarTag);
        break;
    case kNoWashPayAlertTag:
        markRowRed(kWashTag);
        break;
    default:
        break;
    }
}

bool KMWashOrderViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                              const std::string& replacement) {
    // Return ends editing and is not inserted; every other change is accepted.
    if (replacement == "\n") {
        view()->endEditing(true);
        return false;
    }
    return true;
}

void KMWashOrderViewController::keyboardWasShown(const boost::json::object& userInfo) {
    const auto begin = ui::Keyboard::frameFromUserInfo(userInfo, ui::kKeyboardFrameBeginUserInfoKey);
    if (!begin) return;
    ui::Rect frame = scrollView->frame();
    // The begin frame's height is used, so with a 20-point label and a 260-point keyboard the form
    // moves to y = -240.
    frame.origin.y = payInfoLabel->frame().height() - begin->height();
    scrollView->setFrame(frame);
}

void KMWashOrderViewController::keyboardWasHidden() {
    ui::Rect frame = scrollView->frame();
    // The form goes back to the top; its height was never changed.
    frame.origin.y = 0;
    scrollView->setFrame(frame);
}

// Only a flag is set here; viewDidAppear does the refetch.
void KMWashOrderViewController::addUserCarSuccess() { needRefreshCarArray = true; }

void KMWashOrderViewController::onCarSelected(const std::vector<std::shared_ptr<KMUserCarModel>>& cars,
                                              const std::string& carId) {
    // Only the list and the id are stored; the next updateView checks the id against the list and
    // draws the row.
    carArray = cars;
    orderPlaceInfo.carId = carId;
}

void KMWashOrderViewController::onPaySelect(const std::optional<std::string>& couponId,
                                            const std::shared_ptr<KMDiscountModel>& discout,
                                            const std::shared_ptr<KMCouponModel>& coupon) {
    // A coupon clears the wash discount; a discount sets "-1" and drops the coupon; neither sets
    // "0" and drops both.
    if (coupon) {
        discountDictionary.erase("-1");
        defaultCoupon = coupon;
        orderPlaceInfo.couponId = couponId;
    } else if (discout) {
        defaultCoupon.reset();
        orderPlaceInfo.couponId = "-1";
        discountDictionary["-1"] = discout;
    } else {
        orderPlaceInfo.couponId = "0";
        discountDictionary.erase("-1");
        defaultCoupon.reset();
    }
    // Any answer counts as the wash payment being settled, which lifts onPayAction's
    // negative-price block.
    orderPlaceInfo.couponPrice = 0;
}

void KMWashOrderViewController::onCouponSelect(const std::shared_ptr<KMDiscountModel>& discount,
                                               const std::optional<std::string>& discountType) {
    if (discount) {
        // A discount is filed under its own value-added type and ignored when it has none.
        if (discount->value_added_type_id) discountDictionary[*discount->value_added_type_id] = discount;
    } else if (discountType) {
        // With no discount, the type keeps a key holding an empty string. submissionOrder and
        // onItemAction skip it, since it is not a discount model.
        discountDictionary[*discountType] = std::string();
    }
}
