/*
 * Drives the car form in two modes: adding a car, or showing and editing an existing one, over the
 * views built in buildInterface(). viewDidLoad() picks the buttons and sections for the mode and,
 * when editing, fetches the car into _carModel. The choice rows open option sheets or the model
 * picker, whose answers fill labels and fields. The save buttons check the required values in
 * order, then send one request whose answer reports an addition to the delegate and pops the form;
 * deletion asks first and follows the same path. Editing a field moves the scroll view up, and
 * ending it moves the view back.
 */
#include "account/KMAddUserCarViewController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "KMKit/KMPageData.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/KMAlertSheetView.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMCameraPermission.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMAvaliableCarView.h"
#include "account/KMSelectCarViewController.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"

namespace {

// Sheet tags and dialog tags may share values: sheets answer through alertSheet() and dialogs
// through alertView().
constexpr int kCarPhotoSheetTag = 0;
constexpr int kGenderSheetTag = 1;
constexpr int kAgeSheetTag = 2;
constexpr int kDeleteDialogTag = 1;
constexpr int kChangeDialogTag = 2;
// The second of the two buttons each dialog is given; sheet rows are counted from 1.
constexpr long kCarConfirmButton = 1;
constexpr long kCarCameraRow = 1;
constexpr long kCarAlbumRow = 2;

constexpr const char* kPlaceholderImage = "IconcarDefault";
constexpr const char* kNoticeCall = "showAvaliableView";

// How far the form moves up while a field edits.
constexpr double kNameMove = 200;
// Only the name field moves on every screen; these two move only on short screens.
constexpr double kColorMoveOnShortScreen = 150;
constexpr double kPlateMoveOnShortScreen = 30;

constexpr const char* kGenders[] = {"先生", "女士"};
constexpr const char* kCarAgeGroups[] = {"90后", "80后", "70后", "60后", "50后"};

// The car id of page data: a whole number, or text that is one, within 32 bits.
std::optional<std::int32_t> carIdOf(const boost::json::value& value) {
    // 3000000000 is refused rather than cut to 32 bits; setInitData() then falls back to 0.
    const auto id = KMPageData::wholeNumber(value);
    if (!id || *id < std::numeric_limits<std::int32_t>::min() || *id > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*id);
}

// Brand and series are joined by one space; an empty brand still leaves the space at the front.
std::string modelText(const std::string& brand, const std::string& series) { return brand + " " + series; }

}  // namespace

std::shared_ptr<KMAddUserCarViewController> KMAddUserCarViewController::create(
    std::int32_t carid, std::weak_ptr<KMAddUserCarDelegate> delegate) {
    auto form = ui::make<KMAddUserCarViewController>();
    form->carid = carid;
    form->delegate = std::move(delegate);
    return form;
}

// Cancels every delayed call registered for this form, such as the pending notice, so none runs on
// a destroyed object.
KMAddUserCarViewController::~KMAddUserCarViewController() { base::DelayedCalls::cancelAll(this); }

void KMAddUserCarViewController::setInitData(const boost::json::object& data) {
    const auto* id = data.if_contains("id");
    // A missing or unusable id leaves carid at 0.
    carid = id ? carIdOf(*id).value_or(0) : 0;
}

bool KMAddUserCarViewController::profileHasName() const { return _model && _model->name.has_value(); }

// ---- Building ----

void KMAddUserCarViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle(isAddMode() ? "添加车辆" : "汽车资料");
    // The profile must be set before applyStyles(), which reads it for the colour field's return
    // key.
    _model = KMUserProfileModel::sharedModel();
    _carModel = std::make_shared<KMUserCarModel>();
    buildInterface();
    applyStyles();
    // -1 marks that no gender has been chosen; the gender is sent only with the owner's details.
    _gender = -1;
    _isFirstLoad = true;

    if (isAddMode()) {
        if (profileHasName()) {
            userInformationView->hidden = true;
        } else if (ui::Application::shared().mainScreenBounds.height() <= kShortScreenHeight) {
            bgScrollView->setContentSize({view()->bounds().width(), kShortScreenContentHeight});
            addCarBtn->hidden = true;
            addCarBtnIn->hidden = false;
        }
        deleteCarBtn->hidden = true;
        doneBtn->hidden = true;
        return;
    }
    // Edit mode keeps the save and delete buttons and fetches the car, showing the placeholder
    // meanwhile.
    carImageView->image = ui::Image::named(kPlaceholderImage);
    carImageView->contentMode = ui::ContentMode::ScaleAspectFit;
    if (profileHasName()) userInformationView->hidden = true;
    addCarBtn->hidden = true;
    loadCarDetail();
}

void KMAddUserCarViewController::viewDidAppear(bool animated) {
    KMBaseViewController::viewDidAppear(animated);
    // The notice is considered once per form, on the first appearance in add mode, because the
    // flag is cleared before the user-defaults check; it is never shown once its key is set.
    if (!isAddMode() || !_isFirstLoad) return;
    _isFirstLoad = false;
    if (base::UserDefaults::standard().boolForKey(KMAvaliableCarView::kShowCarAvaliableKey)) return;
    // The notice waits kNoticeDelay and is dropped if the form is gone by then.
    base::DelayedCalls::perform(this, kNoticeCall, kNoticeDelay,
                                KMKit::weakCallback(this, [](KMAddUserCarViewController& form) { form.showAvaliableView(); }));
}

void KMAddUserCarViewController::showAvaliableView() {
    auto host = KMAlertView::create();
    const double width = view()->bounds().width() - 30;
    host->setContentView(KMAvaliableCarView::create({0, 0, width, ui::Application::shared().mainScreenBounds.height()}));
    host->show();
}

// ---- An existing car ----

void KMAddUserCarViewController::loadCarDetail() {
    // The loading box stays until the answer comes. A failed answer or an empty car only removes
    // the box and leaves the fields empty.
    showLoadingHUD();
    KMBFRequest::carDetailRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, std::shared_ptr<KMUserCarModel> car) {
            const auto self = weak.lock();
            if (!self) return;   // the form is gone; nothing to fill
            self->hiddenLoadingHUD();
            if (error.errorCode != 0 || !car) return;
            self->_carModel = std::move(car);
            self->loadCarInforViewData();
        },
        carid);
}

void KMAddUserCarViewController::loadCarInforViewData() {
    carPlateField->setText(_carModel->plate.value_or(""));
    carMakerLable->setText(modelText(_carModel->brand.value_or(""), _carModel->model.value_or("")));
    carColorField->setText(_carModel->color.value_or(""));
    const std::string pic = _carModel->pic.value_or("");
    // The placeholder is reset first, so the box never shows an earlier photo, whether the URL is
    // empty or the photo is still loading.
    carImageView->image = ui::Image::named(kPlaceholderImage);
    if (pic.empty()) return;
    ui::ImageLoadOptions options;
    options.headers = {{"Accept", "image/*"}};
    const auto weak = KMKit::weakSelf(this);
    options.success = [weak](const ui::ImagePtr& image) {
        if (const auto self = weak.lock()) self->showCarPhoto(image);
    };
    options.failure = [weak](const std::string&) {
        if (const auto self = weak.lock()) self->carImageView->contentMode = ui::ContentMode::ScaleAspectFit;
    };
    ui::setImageWithURL(*carImageView, pic, ui::Image::named(kPlaceholderImage), std::move(options));
}

void KMAddUserCarViewController::showCarPhoto(const ui::ImagePtr& image) {
    if (!image) return;
    const ui::Size size = image->size();
    // The fit divides by the photo's sides: a photo without an area leaves the view as it is.
    if (size.width <= 0 || size.height <= 0) return;
    // The centre is read before the bounds shrink and is set again afterwards, so the resized
    // photo stays where the box was. For a 400×400 photo in a box 200 wide and 100 high, k =
    // min(0.5, 0.25) = 0.25, which gives a 100×100 view.
    const ui::Point center = carImageView->center();
    carImageView->image = image;
    carImageView->contentMode = ui::ContentMode::ScaleAspectFill;
    const double k = std::min(kPhotoBoxWidth / size.width, kPhotoBoxHeight / size.height);
    carImageView->setBounds({0, 0, size.width * k, size.height * k});
    carImageView->setCenter(center);
}

// ---- Choices ----

void KMAddUserCarViewController::backgroundBtnAction() { view()->endEditing(true); }

void KMAddUserCarViewController::selectCarBrand() {
    view()->endEditing(true);
    auto picker = KMSelectCarViewController::create();
    // The picker holds the form weakly as its delegate.
    picker->delegate = KMKit::weakSelf(this);
    if (const auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void KMAddUserCarViewController::didSelectedCarMaker(const std::string& carMaker, const std::string& dic,
                                                     const std::string& modelId) {
    _carModel->brand = carMaker;
    _carModel->model = dic;
    // A model id outside 32 bits is clamped, so "5000000000" becomes 2147483647.
    const std::int64_t id = base::text::integerValue(modelId);
    _carModel->carmodelid = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(id, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    carMakerLable->setText(modelText(carMaker, dic));
    // Returns to this form, closing the picker and anything pushed above it.
    if (const auto navigation = navigationController()) navigation->popToViewController(shared_from_this(), true);
}

void KMAddUserCarViewController::showOptionSheet(int tag, std::initializer_list<const char*> rows) {
    // Editing ends first so the keyboard is closed while the sheet shows; the tag set below tells
    // alertSheet() which choice the tapped row belongs to.
    view()->endEditing(true);
    auto sheet = KMAlertSheetView::create(std::static_pointer_cast<KMAddUserCarViewController>(shared_from_this()));
    sheet->tag = tag;
    for (const char* row : rows) sheet->addButtonWithText(row);
    sheet->showInView(view());
}

void KMAddUserCarViewController::selectCarImgAction() {
    showOptionSheet(kCarPhotoSheetTag, {"打开相机拍照", "从相册中选择照片"});
}

void KMAddUserCarViewController::userGenderAction() { showOptionSheet(kGenderSheetTag, {kGenders[0], kGenders[1]}); }

void KMAddUserCarViewController::userAgeSelect() {
    showOptionSheet(kAgeSheetTag, {kCarAgeGroups[0], kCarAgeGroups[1], kCarAgeGroups[2], kCarAgeGroups[3], kCarAgeGroups[4]});
}

void KMAddUserCarViewController::alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) {
    switch (sheet.tag) {
    case kCarPhotoSheetTag:
        // Row 2 opens the album at once; only row 1 goes on to the camera, and any other index
        // does nothing.
        if (clickedButtonAtIndex == kCarAlbumRow) return takeImage(false);
        if (clickedButtonAtIndex != kCarCameraRow) return;
        // On systems above 7.0.0, a denied camera permission shows an explanation with a single
        // button instead of opening the camera.
        if (VersionCompare::isAboveVersion("7.0.0") && KMCameraPermission::isDenied()) {
            KMAlertView::create(KMCameraPermission::kDeniedTitle, KMCameraPermission::kDeniedMessage, {},
                                {KMCameraPermission::kDeniedButton})
                ->show();
            return;
        }
        return takeImage(true);
    case kGenderSheetTag:
        if (clickedButtonAtIndex < 1 || clickedButtonAtIndex > 2) return;
        // Rows 1 and 2 map to the first and second title; the first sets _gender to 1, the second
        // to 0.
        userGender->setText(kGenders[clickedButtonAtIndex - 1]);
        _gender = clickedButtonAtIndex == 1 ? 1 : 0;
        return;
    case kAgeSheetTag:
        if (clickedButtonAtIndex < 1 || clickedButtonAtIndex > 5) return;
        // Row 3, for example, stores and shows kCarAgeGroups[2].
        _ageGroup = kCarAgeGroups[clickedButtonAtIndex - 1];
        userAge->setText(_ageGroup);
        return;
    default:
        return;
    }
}

void KMAddUserCarViewController::takeImage(bool fromCamera) {
    // The manager is kept in _manager while the picker runs; its callback holds the form weakly.
    _manager = AGViewControllerManager::takeImage(
        fromCamera, shared_from_this(), KMKit::weakCallback(this, [](KMAddUserCarViewController& form, ui::ImagePtr image) {
            if (!image) return;   // cancelled: the photo stays
            const ui::Size size = image->size();
            if (size.width <= 0 || size.height <= 0) return;
            // Only an accepted photo with an area is stored in carImage, which saveCar() sends;
            // the box shows it at once.
            form.carImage = image;
            form.showCarPhoto(image);
        }));
}

// ---- Keyboard ----

double KMAddUserCarViewController::editingMove(const ui::TextField& field) const {
    // Beginning and ending an edit ask for the same amount, so each move up is undone when editing
    // ends: on a short screen the colour field goes up 150 and back down 150.
    if (&field == userName.get()) return kNameMove;
    if (ui::Application::shared().mainScreenBounds.height() > kShortScreenHeight) return 0;
    if (&field == carColorField.get()) return kColorMoveOnShortScreen;
    if (&field == carPlateField.get()) return kPlateMoveOnShortScreen;
    return 0;
}

void KMAddUserCarViewController::moveForm(double by) {
    if (by == 0) return;
    const auto form = bgScrollView;
    ui::View::animate(kMoveDuration, [form, by] {
        ui::Rect frame = form->frame();
        frame.origin.y += by;
        form->setFrame(frame);
    });
}

void KMAddUserCarViewController::textFieldDidBeginEditing(ui::TextField& textField) { moveForm(-editingMove(textField)); }

void KMAddUserCarViewController::textFieldDidEndEditing(ui::TextField& textField) { moveForm(editingMove(textField)); }

bool KMAddUserCarViewController::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    if (&textField == carPlateField.get()) {
        // The plate field hands over to the colour field. The colour field hands over to the name
        // field only when it was given a Next key, that is, when the owner section is shown.
        carColorField->becomeFirstResponder();
    } else if (&textField == carColorField.get() && carColorField->returnKeyType == ui::ReturnKeyType::Next) {
        userName->becomeFirstResponder();
    }
    return true;
}

// ---- Saving ----

std::optional<std::string> KMAddUserCarViewController::firstMissing(int count) const {
    // Nothing is trimmed: a value is missing only when its text is empty.
    const std::pair<std::string, const char*> checks[] = {
        {carPlateField->text(), "车牌号码不能为空"}, {carMakerLable->text(), "车型不能为空"},
        {carColorField->text(), "颜色不能为空"},     {userName->text(), "称呼不能为空"},
        {userGender->text(), "称谓不能为空"},        {userAge->text(), "年龄不能为空"},
    };
    // count takes a prefix of the list: 3 checks only the car, 6 also the owner. The first empty
    // value's message is returned, so a filled plate with no model gives the model message.
    for (int i = 0; i < count; ++i) {
        if (checks[i].first.empty()) return checks[i].second;
    }
    return std::nullopt;
}

void KMAddUserCarViewController::addCarAction() {
    // The owner is asked for only with a new car; in edit mode this button is hidden.
    const bool withName = isAddMode() && !profileHasName();
    if (const auto missing = firstMissing(withName ? 6 : 3)) return KMToast::showHUDWithText(missing);
    // Validation runs before the mode check, so in edit mode a call still shows a missing value's
    // message but saves nothing.
    if (!isAddMode()) return;
    saveNewCar(withName);
}

void KMAddUserCarViewController::addCarInAction() {
    // This button shows only for a new car with the owner section, so all six values are checked
    // and sent.
    if (const auto missing = firstMissing(6)) return KMToast::showHUDWithText(missing);
    saveNewCar(true);
}

void KMAddUserCarViewController::doneAction() {
    if (const auto missing = firstMissing(3)) return KMToast::showHUDWithText(missing);
    // The change is saved only after the second button of this dialog, which alertView() handles.
    auto dialog = KMAlertView::create("提示", "是否确认修改车辆信息", KMKit::weakSelf(this), {"取消", "确定"});
    dialog->tag = kChangeDialogTag;
    dialog->show();
}

void KMAddUserCarViewController::deleteCarAction() {
    auto dialog = KMAlertView::create("提示", "是否确认删除车辆", KMKit::weakSelf(this), {"取消", "确定"});
    dialog->tag = kDeleteDialogTag;
    dialog->show();
}

void KMAddUserCarViewController::alertView(KMAlertView& alertView, long clickedButtonAtIndex) {
    // Only that button acts; the dialog's tag picks saving or deleting.
    if (clickedButtonAtIndex != kCarConfirmButton) return;
    if (alertView.tag == kChangeDialogTag) saveChanges();
    if (alertView.tag == kDeleteDialogTag) deleteCar();
}

void KMAddUserCarViewController::saveNewCar(bool withName) {
    saveCar(-1, withName);
}

void KMAddUserCarViewController::saveChanges() {
    saveCar(carid, false);
}

void KMAddUserCarViewController::saveCar(std::int32_t savedCarId, bool withName) {
    showLoadingHUD();
    std::optional<KMImageValue> photo;
    // A photo is sent only when one was taken in this form; otherwise none goes with the request.
    if (carImage) photo = carImage;
    // Any id below 1 counts as an addition, so the -1 from saveNewCar() does and a real car id
    // does not.
    const bool isAddition = savedCarId < 1;
    // The answer holds the form until it has run, so that an addition is always reported.
    auto self = std::static_pointer_cast<KMAddUserCarViewController>(shared_from_this());
    // Owner values go only when withName is set. _gender is then 0 or 1, because the gender label
    // was checked to be non-empty, and only a sheet choice fills it.
    KMBFRequest::addUserCarRequestWithResult(
        [self, isAddition](auto, const KMRequestError& error, auto) {
            self->hiddenLoadingHUD();
            // A refusal shows the server's message and keeps the form open for another try.
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            // Only an addition notifies the listener, if it still exists, before the form closes.
            if (const auto listener = self->delegate.lock(); listener && isAddition) listener->addUserCarSuccess();
            self->close();
        },
        savedCarId, _carModel->carmodelid, carColorField->text(), carPlateField->text(), photo, withName ? 1 : 0,
        withName ? KMBFRequest::Text(userName->text()) : std::nullopt, withName ? _gender : -1,
        withName ? KMBFRequest::Text(userAge->text()) : std::nullopt);
}

void KMAddUserCarViewController::deleteCar() {
    showLoadingHUD();
    // As with saving, the answer holds the form until it has run, so its result is always handled.
    auto self = std::static_pointer_cast<KMAddUserCarViewController>(shared_from_this());
    KMBFRequest::deleteCarRequestWithResult(
        [self](auto, const KMRequestError& error, const auto&) {
            self->hiddenLoadingHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            self->close();
        },
        carid);
}

void KMAddUserCarViewController::close() {
    const auto navigation = navigationController();
    // After the user left the form (back) the answer pops nothing of the screens below.
    if (navigation && navigation->topViewController() == shared_from_this()) navigation->popViewController(true);
}
