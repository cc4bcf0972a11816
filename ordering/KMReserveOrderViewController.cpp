/*
 * Builds the reservation page's views and handles what the user does on it. viewDidLoad lays out
 * the bottom pay bar, the scrolling form of car, service, time, discount, input and agreement
 * rows, and the covering error view. It then seeds the car and service item from orderInfo and
 * starts watching the keyboard. Row taps go through onTap and label taps through gestureTap; both
 * first end editing and stop when checkLoginState presents the log-in screen. The car chooser,
 * coupon list, service sheet and time picker answer through the delegate methods here, which
 * change the current choices and then either refresh with updateView or ask for new slots and
 * prices.
 */
#include "ordering/KMReserveOrderViewController.h"

#include <cmath>

#include "KMKit/KMUserProfileModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMAlertSheetView.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMCarSelectViewController.h"
#include "account/KMLoginViewController.h"
#include "app/KMHomeViewController.h"
#include "ordering/KMReserveTimeScrollView.h"
#include "payment/KMCouponListViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

// Width kept free at the bar's right for the pay button, which is 93 wide and starts at width -
// 105, leaving 12 at the edge; at width 375 the labels span 0 to 270 and the button 270 to 363.
constexpr double kPayButtonRoom = 105;
constexpr double kErrorImageTop = 110;
constexpr double kErrorButtonInset = 88;
constexpr const char* kWorkerPlaceholder = "如洁途员工推荐，可输入员工工号";
constexpr const char* kReserveRemarkPlaceholder = "可输入注意事项或其他需求";

// Makes a label answer taps with the page's label action for its tag.
void makeTappable(KMReserveOrderViewController* page, const std::shared_ptr<ui::Label>& label, int tag) {
    // gestureTap switches on this tag. Label tags may equal row tags (kAgreementLabelTag and
    // kCarTag are both 2) without clashing, because labels reach gestureTap and rows reach onTap.
    label->tag = tag;
    label->userInteractionEnabled = true;
    ui::addGestureRecognizer(*label, ui::TapGestureRecognizer::create(KMKit::weakCallback(
                                         page, [tag](KMReserveOrderViewController& self) { self.gestureTap(tag); })));
}

// The service sheet keeps its delegate alive, and the sheet lives in the page's view: the page
// answers through this go-between, which holds it weakly, so that a page left while its sheet
// is open is still freed.
class SheetAnswers : public KMAlertSheetDelegate, public KMAlertSheetSubButtonDelegate {
public:
    explicit SheetAnswers(std::weak_ptr<KMReserveOrderViewController> page) : page_(std::move(page)) {}

    void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) override {
        // Once the page is gone, sheet taps are dropped.
        if (const auto page = page_.lock()) page->alertSheet(sheet, clickedButtonAtIndex);
    }
    void alertSheetClickedSubButtonAtIndex(KMAlertSheetView& sheet, long rowNumber) override {
        if (const auto page = page_.lock()) page->alertSheetClickedSubButtonAtIndex(sheet, rowNumber);
    }

private:
    std::weak_ptr<KMReserveOrderViewController> page_;
};

}  // namespace

std::shared_ptr<KMReserveOrderViewController> KMReserveOrderViewController::create() {
    // The constructor is protected, so pages are made only through here, as shared objects; the
    // request callbacks rely on this when they call shared_from_this.
    return ui::make<KMReserveOrderViewController>();
}

KMReserveOrderViewController::~KMReserveOrderViewController() {
    hiddenLoadingHUD();
    // The keyboard observers were registered with this page as observer in viewDidLoad; they are
    // removed here so notifications stop reaching a destroyed page.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void KMReserveOrderViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("预约服务");
    const ui::Rect bounds = view()->bounds();
    view()->setBackgroundColor(KMKit::tableBgColor());
    buildBottomBar(bounds.width(), bounds.height());
    // The form gets a whole-point width, e.g. 375.5 becomes 375, while the bottom bar uses the
    // exact width.
    buildForm(std::trunc(bounds.width()));
    buildErrorView();

    carArray = KMUserProfileModel::sharedModel()->userCarArray;
    // Starts with no car of a last estimate and no service item; the requests and the sheet fill
    // carId and vaid.
    orderPlaceInfo = KMAddOrder{};
    // Seeds the car and the first service item from an estimate the opener may have set; either
    // can stay empty.
    if (orderInfo && orderInfo->car) {
        currentCarId = orderInfo->car->carId;
        currentCar = orderInfo->car;
    }
    if (orderInfo && !orderInfo->vasArray.empty()) currentVasItem = orderInfo->vasArray.front();
    // fistLoad gates the one-time add-car check in viewDidAppear; fistLoadData marks the first
    // time-price answer, which applyTimePrice handles differently.
    fistLoad = true;
    fistLoadData = true;
    networkFlag = kNetworkNone;

    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::kKeyboardDidShowNotification,
                       KMKit::weakCallback(this, [](KMReserveOrderViewController& self, const base::Notification& note) {
                           self.keyboardWasShown(note.userInfo);
                       }));
    center.addObserver(this, ui::kKeyboardDidHideNotification,
                       KMKit::weakCallback(this, [](KMReserveOrderViewController& self, const base::Notification&) {
                           self.keyboardWasHidden();
                       }));
}

void KMReserveOrderViewController::buildBottomBar(double width, double height) {
    auto bar = ui::make<ui::View>();
    // The bar sits at height - 64; FlexibleTopMargin keeps it on the bottom edge when the view's
    // height changes.
    bar->setFrame({0, height - kBottomBarHeight, width, kBottomBarHeight});
    bar->setBackgroundColor(KMKit::mainBgColor());
    bar->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin;
    auto line = ui::make<ui::View>();
    line->setFrame({0, 0, width, 0.5});
    line->setBackgroundColor(KMKit::tableSeparateColor());
    line->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    bar->addSubview(line);

    payInfoLabel = ui::make<ui::Label>();
    payInfoLabel->setFrame({0, 10, width - kPayButtonRoom, 20});
    payInfoLabel->textAlignment = ui::TextAlignment::Center;
    payInfoLabel->font = KMKit::normalFontWithSize(14);
    payInfoLabel->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    bar->addSubview(payInfoLabel);

    payInfoSubLabel = ui::make<ui::Label>();
    payInfoSubLabel->setFrame({0, 38, width - kPayButtonRoom, 13});
    payInfoSubLabel->textAlignment = ui::TextAlignment::Center;
    payInfoSubLabel->font = KMKit::normalFontWithSize(12);
    payInfoSubLabel->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    // The lower line is the offer line; tapping it runs the offer command through gestureTap.
    makeTappable(this, payInfoSubLabel, kOfferLabelTag);
    bar->addSubview(payInfoSubLabel);

    payButton = ui::make<ui::Button>();
    payButton->setFrame({width - kPayButtonRoom, 12, 93, 40});
    payButton->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin;
    KMUIIKit::addGreenBgEffect(*payButton);
    payButton->setTitle("提交订单");
    payButton->addTarget(ui::ControlEvent::TouchUpInside,
                         KMKit::weakCallback(this, [](KMReserveOrderViewController& self) { self.onPayAction(); }));
    bar->addSubview(payButton);
    view()->addSubview(bar);
}

void KMReserveOrderViewController::buildForm(double width) {
    const ui::Rect bounds = view()->bounds();
    scrollView = ui::make<ui::ScrollView>();
    // The form fills the height above the bar. Its content height 437 is the end of the last
    // section: 0 to 128, 138 to 292 and 302 to 437, with 10-point gaps.
    scrollView->setFrame({0, 0, bounds.width(), bounds.height() - kBottomBarHeight});
    scrollView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    scrollView->bounces = false;
    scrollView->setContentSize({width, kContentHeight});
    // A tap on the form hides the keyboard only while the form is shifted up (see hideKeyboard).
    ui::addGestureRecognizer(*scrollView, ui::TapGestureRecognizer::create(KMKit::weakCallback(
                                              this, [](KMReserveOrderViewController& self) { self.hideKeyboard(); })));
    view()->addSubview(scrollView);

    // Tags a row and routes its release to onTap. The row is captured as a raw pointer, so the
    // target stored on the row holds no shared reference to the row itself.
    const auto onRow = [this](const std::shared_ptr<KMActionView>& row, int tag) {
        row->tag = tag;
        KMActionView* const raw = row.get();
        row->addTarget(ui::ControlEvent::TouchUpInside, KMKit::weakCallback(this, [raw](KMReserveOrderViewController& self) {
                           self.onTap(*raw);
                       }));
    };

    reserveAdressCarView = KMReserveOrderAddressCarView::create({0, 0, width, 128});
    onRow(reserveAdressCarView->reserveCarView, kCarTag);
    scrollView->addSubview(reserveAdressCarView);

    reserveTypeView = KMReserveOrderView::create({0, 138, width, 154});
    onRow(reserveTypeView->reserveTypeView, kTypeTag);
    // The service row's content label opens the service item's description page.
    makeTappable(this, reserveTypeView->reserveTypeView->contentLabel(), kServiceIntroLabelTag);
    onRow(reserveTypeView->reserveTimeView, kTimeTag);
    onRow(reserveTypeView->reserveDiscountView, kDiscountTag);
    scrollView->addSubview(reserveTypeView);

    reserveWorkerMarkView = KMReserveOrderWorkerMarkView::create({0, 302, width, 135});
    // The inputs are set into the worker and remark rows; the page keeps them only through
    // weak_ptr members.
    const auto worker = makeInput(kWorkerPlaceholder);
    reserveWorkerMarkView->reserveWorkerView->setMainLabel(worker);
    workerTextField = worker;
    const auto comment = makeInput(kReserveRemarkPlaceholder);
    reserveWorkerMarkView->reserveMarkView->setMainLabel(comment);
    commentTextField = comment;
    onRow(reserveWorkerMarkView->reserveAgreementView, kAgreementTag);
    makeTappable(this, reserveWorkerMarkView->reserveAgreementView->mainLabel, kAgreementLabelTag);
    scrollView->addSubview(reserveWorkerMarkView);
}

std::shared_ptr<ui::TextField> KMReserveOrderViewController::makeInput(const char* placeholder) {
    auto input = ui::make<ui::TextField>();
    input->font = ui::Font::system(14);
    input->placeholder = placeholder;
    input->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    input->returnKeyType = ui::ReturnKeyType::Done;
    // With the page as delegate, a Return key press reaches shouldChangeCharactersInRange.
    input->delegate = KMKit::weakSelf(this);
    return input;
}

void KMReserveOrderViewController::buildErrorView() {
    const ui::Rect bounds = view()->bounds();
    errorView = ui::make<ui::View>();
    // Covers the whole view and starts hidden. Because it is added last, it lies over the form and
    // the bar when shown.
    errorView->setFrame(bounds);
    errorView->setBackgroundColor(ui::Color::whiteColor());
    errorView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    errorView->hidden = true;

    auto picture = ui::make<ui::ImageView>();
    picture->image = ui::Image::named("ErrorWifi");
    // Without the image the picture has zero size, and the label still starts at y 110.
    const ui::Size size = picture->image ? picture->image->size() : ui::Size{};
    picture->setFrame({(bounds.width() - size.width) / 2, kErrorImageTop, size.width, size.height});
    errorView->addSubview(picture);

    auto label = ui::make<ui::Label>();
    label->setFrame({0, picture->frame().maxY(), bounds.width(), 30});
    label->setText("网络不给力");
    label->textAlignment = ui::TextAlignment::Center;
    label->textColor = KMKit::greenTextColor();
    label->font = KMKit::normalFontWithSize(15);
    errorView->addSubview(label);

    auto reload = ui::make<ui::Button>();
    // 60 below the label's top, inset 88 on each side: at width 375 the button is 199 wide.
    reload->setFrame({kErrorButtonInset, label->frame().y() + 60, bounds.width() - 2 * kErrorButtonInset, 44});
    KMUIIKit::addGreenBgEffect(*reload);
    reload->setTitle("重新加载");
    reload->addTarget(ui::ControlEvent::TouchUpInside,
                      KMKit::weakCallback(this, [](KMReserveOrderViewController& self) { self.onReloadAction(); }));
    errorView->addSubview(reload);
    view()->addSubview(errorView);
}

void KMReserveOrderViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    // Refreshes on every appearance, so coming back from the car chooser or the add-car page gets
    // the refresh for the new car.
    updateView();
}

void KMReserveOrderViewController::viewDidAppear(bool animated) {
    KMBaseViewController::viewDidAppear(animated);
    if (!fistLoad) return;
    // A user without a car lands on the add-car page; coming back asks for the estimate again.
    if (!checkLoginState() && !currentCarId) pushScreen(KMAddUserCarViewController::create(-1));
    fistLoad = false;
}

bool KMReserveOrderViewController::checkLoginState() {
    // False means logged in and nothing presented.
    if (KMUserProfileModel::sharedModel()->isLogin) return false;
    presentViewController(KMLoginViewController::create(), true);
    return true;
}

void KMReserveOrderViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
    // Without a navigation controller nothing is pushed.
    if (const auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void KMReserveOrderViewController::onTap(KMActionView& row) {
    view()->endEditing(true);
    if (checkLoginState()) return;
    switch (row.tag) {
    case kCarTag: {
        auto chooser = KMCarSelectViewController::create();
        chooser->carArray = carArray;
        // Preselects orderPlaceInfo.carId, the car of the last estimate asked for. This can differ
        // from currentCarId after onCarSelected until the next refresh.
        chooser->carId = orderPlaceInfo.carId;
        chooser->delegate = KMKit::weakSelf(this);
        pushScreen(chooser);
        break;
    }
    case kTypeTag: {
        // The sheet answers through SheetAnswers; it lists the estimate's service items (none
        // without an estimate) and marks the current one.
        auto sheet = KMAlertSheetView::create(std::make_shared<SheetAnswers>(KMKit::weakSelf(this)));
        sheet->addReserveButtonWith(orderInfo ? orderInfo->vasArray : std::vector<std::shared_ptr<KMVasItem>>{},
                                    currentVasItem ? currentVasItem->vasId : std::nullopt);
        sheet->showInView(view());
        break;
    }
    case kTimeTag:
        // The picker opens only once a time-price answer has arrived.
        if (currentTimePriceItem) openTimePicker();
        break;
    case kDiscountTag: {
        // Coupons are listed for one service item, so an item with an id is required.
        if (!currentVasItem || !currentVasItem->vasId) return;
        auto list = KMCouponListViewController::create();
        list->titleStr = "优惠抵扣券";
        list->subId = *currentVasItem->vasId;
        list->expire = false;
        list->selectedId = defaultDiscount ? defaultDiscount->discountId : std::nullopt;
        list->delegate = KMKit::weakSelf(this);
        pushScreen(list);
        break;
    }
    case kAgreementTag: {
        const bool accepted = !row.isSelected();
        row.setSelected(accepted);
        row.setImage(ui::Image::named(accepted ? "IconGRoundOn" : "IconGRoundOff"));
        // Pay is enabled only when the agreement is accepted and both a service item and a slot
        // are chosen; after a service change resets the slot, accepting leaves the button
        // disabled.
        setPayEnabled(accepted && currentVasItem && currentTimeItem);
        break;
    }
    default:
        break;
    }
}

void KMReserveOrderViewController::gestureTap(int tag) {
    view()->endEditing(true);
    if (checkLoginState()) return;
    std::optional<std::string> page;
    switch (tag) {
    case kServiceIntroLabelTag:
        // Only these two cases fall through to the web page push below; a missing or empty URL
        // does nothing.
        if (currentVasItem && currentVasItem->valueAddedType) page = currentVasItem->valueAddedType->descurl;
        break;
    case kAgreementLabelTag:
        if (orderInfo) page = orderInfo->agreement_url;
        break;
    case kOfferLabelTag:
        // offerCommand is empty without recommend_url; nothing happens then, or when no home page
        // exists.
        if (const auto command = offerCommand()) {
            if (const auto home = KMHomeViewController::getHomeViewController()) home->schemaAction(*command);
        }
        return;
    default:
        return;
    }
    if (page && !page->empty()) pushScreen(KMBridgedWebViewController::initWithUrl(*page));
}

void KMReserveOrderViewController::hideKeyboard() {
    // keyboardWasShown sets y = 64 minus the keyboard's height, which is negative for any keyboard
    // taller than the bar, so y < 0 means the form is lifted.
    if (scrollView->frame().y() < 0) view()->endEditing(true);
}

void KMReserveOrderViewController::keyboardWasShown(const boost::json::object& userInfo) {
    const auto begin = ui::Keyboard::frameFromUserInfo(userInfo, ui::kKeyboardFrameBeginUserInfoKey);
    if (!begin) return;
    ui::Rect frame = scrollView->frame();
    // Lifts the form by the keyboard's height less the bar it covers: a 291-point keyboard gives y
    // = 64 - 291 = -227.
    frame.origin.y = kBottomBarHeight - begin->height();
    scrollView->setFrame(frame);
}

void KMReserveOrderViewController::keyboardWasHidden() {
    ui::Rect frame = scrollView->frame();
    // Restores the form to the top of the view.
    frame.origin.y = 0;
    scrollView->setFrame(frame);
}

bool KMReserveOrderViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                                 const std::string& replacement) {
    // Only a lone newline, the Return key, is refused, and it ends editing; other text, even text
    // containing a newline, is accepted.
    if (replacement == "\n") {
        view()->endEditing(true);
        return false;
    }
    return true;
}

void KMReserveOrderViewController::onCarSelected(const std::vector<std::shared_ptr<KMUserCarModel>>& cars,
                                                 const std::string& carId) {
    // The list is taken even when the car is unchanged, so cars added in the chooser are kept.
    carArray = cars;
    if (currentCarId == carId) return;
    // The estimate for the new car is asked for by the refresh when the page shows again.
    currentCarId = carId;
    // currentCar and the slot change only when the id is found in the list.
    for (const auto& car : carArray) {
        if (car && car->carId == carId) {
            currentCar = car;
            // The slot belonged to the old car's schedule.
            currentTimeItem.reset();
        }
    }
}

void KMReserveOrderViewController::onCouponSelect(const std::shared_ptr<KMDiscountModel>& discount,
                                                  const std::optional<std::string>&) {
    // A missing discount counts as having no id.
    const auto idOf = [](const std::shared_ptr<KMDiscountModel>& model) {
        return model ? model->discountId : std::nullopt;
    };
    // Replaced only when the id differs. Picking the same id keeps the current object, and picking
    // nothing while one is set clears it.
    if (idOf(discount) != idOf(defaultDiscount)) defaultDiscount = discount;
}

void KMReserveOrderViewController::alertSheet(KMAlertSheetView& sheet, long) {
    const auto item = sheet.getSelectedObject();
    if (!item) return;
    // Reselecting the current item does nothing.
    if (currentVasItem && currentVasItem->vasId == item->vasId) return;
    currentVasItem = item;
    currentTimeItem.reset();
    // vaid is set before the request because the request captures it; answers for an earlier item
    // no longer match it and are dropped.
    orderPlaceInfo.vaid = item->vasId;
    // Shows the new item without a slot before the new slots arrive.
    updateView();
    requestReserveOrderTimePrice();
}

void KMReserveOrderViewController::alertSheetClickedSubButtonAtIndex(KMAlertSheetView&, long rowNumber) {
    // The estimate may have replaced the list while the sheet was open: rows beyond it do nothing.
    if (!orderInfo || rowNumber < 1 || static_cast<std::size_t>(rowNumber) > orderInfo->vasArray.size()) return;
    // Rows are 1-based: row 1 is vasArray[0].
    const auto& item = orderInfo->vasArray[static_cast<std::size_t>(rowNumber - 1)];
    // Items without a description URL open nothing.
    if (!item || !item->valueAddedType || !item->valueAddedType->descurl) return;
    pushScreen(KMBridgedWebViewController::initWithUrl(*item->valueAddedType->descurl));
}

void KMReserveOrderViewController::reserveTimeSelectedWith(std::shared_ptr<KMReserveTimeItemModel> timeItem) {
    currentTimeItem = std::move(timeItem);
    // The picker's choice; the refresh shows it with its price.
    updateView();
}

void KMReserveOrderViewController::onReloadAction() {
    // Repeats the request that last started; with kNetworkNone nothing is sent.
    if (networkFlag == kNetworkTimePrice) {
        requestReserveOrderTimePrice();
    } else if (networkFlag == kNetworkPreorder) {
        requestOrderPreview();
    }
}

void KMReserveOrderViewController::openTimePicker() {
    auto picker = KMReserveTimeScrollView::create();
    // The picker opens on the chosen slot with the last time-price answer and reports back through
    // reserveTimeSelectedWith.
    picker->currentTimeItem = currentTimeItem;
    picker->reserveDelegate = KMKit::weakSelf(this);
    picker->showWithData(currentTimePriceItem);
}
