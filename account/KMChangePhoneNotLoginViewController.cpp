/*
 * Runs the number-change form for a user who cannot log in: field editing, the licence photo and
 * submission. While a tagged field edits, the scroll view moves up by that tag's lift, and it
 * moves back by the same amount when editing ends; the return key steps through a fixed chain of
 * fields. The photo button opens a sheet whose choice leads, after a camera permission check, to
 * the photo component, and the photo it returns replaces the placeholder. Submit checks the
 * required answers and sends them with the optional photo and the spending answers; on success a
 * notice whose button dismisses the form's navigation stack is shown.
 */
#include "account/KMChangePhoneNotLoginViewController.h"

#include <algorithm>

#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/AGViewControllerManager.h"
#include "KMUIKit/KMAlertSheetView.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMAccountRules.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr int kPhotoSheetTag = 0;
// Sheet button indexes: the camera button, added first, is 1 and the album button is 2; any other
// index does nothing.
constexpr long kCameraRow = 1;
constexpr long kAlbumRow = 2;

constexpr const char* kHintTitle = "温馨提示";

// The left-aligned notice of this form.
void showNotice(const char* message, std::weak_ptr<KMAlertViewDelegate> delegate) {
    auto alert = KMAlertView::create(kHintTitle, message, std::move(delegate), {"确定"});
    alert->setMessageColor(std::nullopt, 0, false);
    alert->show();
}

std::string fieldText(const std::shared_ptr<ui::TextField>& field) { return field->text(); }

}  // namespace

std::shared_ptr<KMChangePhoneNotLoginViewController> KMChangePhoneNotLoginViewController::create() {
    return ui::make<KMChangePhoneNotLoginViewController>();
}

void KMChangePhoneNotLoginViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("信息验证");
    if (const auto navigation = navigationController()) {
        navigation->navigationBar()->titleTextAttributes.color = ui::Color::whiteColor();
    }
    loadBaseView();
}

void KMChangePhoneNotLoginViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void KMChangePhoneNotLoginViewController::viewWillPopback() {
    if (const auto navigation = navigationController()) navigation->dismissViewController(true);
}

void KMChangePhoneNotLoginViewController::touchScrollView() { view()->endEditing(true); }

// ---- Keyboard ----

double KMChangePhoneNotLoginViewController::keyboardLift(int tag) {
    // Tags 1 to 3 are the three spending fields, 4 is the new number and 5 the reason; tag 0 and
    // any other tag keep the questions in place.
    switch (tag) {
    case 1:
    case 2:
    case 3:
        return 100;
    case 4:
        return 130;
    case 5:
        return 190;
    default:
        return 0;
    }
}

void KMChangePhoneNotLoginViewController::moveQuestions(double by) {
    // A lift of 0 leaves the frame alone, so untagged fields never move it.
    if (by == 0) return;
    ui::Rect frame = backgroundView->frame();
    frame.origin.y += by;
    backgroundView->setFrame(frame);
}

void KMChangePhoneNotLoginViewController::textFieldDidBeginEditing(ui::TextField& textField) {
    // Start and end of editing apply the same lift with opposite signs, so the frame comes back:
    // the reason field moves it up 190 and then down 190.
    moveQuestions(-keyboardLift(textField.tag));
}

void KMChangePhoneNotLoginViewController::textFieldDidEndEditing(ui::TextField& textField) {
    moveQuestions(keyboardLift(textField.tag));
}

bool KMChangePhoneNotLoginViewController::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    // A field with no entry as a source here, such as brand or reason, only gives up the keyboard.
    const std::pair<ui::TextField*, std::shared_ptr<ui::TextField>> chain[] = {
        {plate.get(), color},
        {color.get(), brand},
        {washAddress.get(), consumePrice},
        {consumePrice.get(), consumeMonthCode},
        {consumeMonthCode.get(), consumePaytype},
        {consumePaytype.get(), newmobile},
    };
    for (const auto& [from, next] : chain) {
        if (from == &textField) next->becomeFirstResponder();
    }
    return true;
}

// ---- The licence photo ----

void KMChangePhoneNotLoginViewController::adddrivingBookImageClick() {
    // Editing ends first, so no field keeps the keyboard up under the sheet.
    view()->endEditing(true);
    auto sheet = KMAlertSheetView::create(std::static_pointer_cast<KMChangePhoneNotLoginViewController>(shared_from_this()));
    sheet->tag = kPhotoSheetTag;
    sheet->addButtonWithText("打开相机拍照");
    sheet->addButtonWithText("从相册中选择照片");
    sheet->showInView(view());
}

void KMChangePhoneNotLoginViewController::alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) {
    if (sheet.tag != kPhotoSheetTag) return;
    if (clickedButtonAtIndex == kAlbumRow) return takeDrivingBookImage(false);
    if (clickedButtonAtIndex != kCameraRow) return;
    const auto status = device::ImagePicker::cameraAuthorizationStatus();
    // Restricted or denied camera access on a system above 7.0.0 shows the permission alert
    // instead of the camera; any other status goes on to the camera.
    if (VersionCompare::isAboveVersion("7.0.0") && (status == device::CameraAuthorizationStatus::Restricted ||
                                                    status == device::CameraAuthorizationStatus::Denied)) {
        KMAlertView::create("提示", "您没有赋予洁途洗车系统相机使用权限，请进入 “设置－>洁途洗车” 打开相机权限", {},
                            {"确定"})
            ->show();
        return;
    }
    takeDrivingBookImage(true);
}

void KMChangePhoneNotLoginViewController::takeDrivingBookImage(bool fromCamera) {
    // imageManager_ keeps the photo component alive while a photo is taken, and the callback
    // releases it first.
    imageManager_ = AGViewControllerManager::takeImage(
        fromCamera, shared_from_this(),
        KMKit::weakCallback(this, [](KMChangePhoneNotLoginViewController& self, ui::ImagePtr image) {
            self.imageManager_.reset();
            self.showDrivingBookImage(image);
        }));
}

void KMChangePhoneNotLoginViewController::showDrivingBookImage(const ui::ImagePtr& image) {
    if (!image) return;   // cancelled
    const ui::Size size = image->size();
    // A photo without an area cannot be scaled: the placeholder stays.
    if (size.width <= 0 || size.height <= 0) return;
    drivingBookImage = image;
    // The scale fits the photo into 300 × 105: a 4000 × 3000 photo gives min(0.075, 0.035) = 0.035
    // and shows at 140 × 105.
    const double scale = std::min(kPhotoMaxWidth / size.width, kPhotoMaxHeight / size.height);
    // The centre is saved before the bounds change and put back after, so the resized picture
    // stays where the placeholder was.
    const ui::Point center = drivingBookImageView->center();
    drivingBookImageView->image = image;
    drivingBookImageView->setBounds({0, 0, size.width * scale, size.height * scale});
    drivingBookImageView->setCenter(center);
    drivingBookImageView->contentMode = ui::ContentMode::ScaleAspectFill;
}

// ---- Submitting ----

bool KMChangePhoneNotLoginViewController::isComplete() const {
    // Only the required answers are checked: both numbers must pass isElevenCharacters and the
    // other required fields must be non-empty, while the photo and question 4 may stay empty.
    return KMAccountRules::isElevenCharacters(fieldText(originMobile)) && !fieldText(plate).empty() &&
           !fieldText(color).empty() && !fieldText(brand).empty() && !fieldText(washAddress).empty() &&
           KMAccountRules::isElevenCharacters(fieldText(newmobile)) && !fieldText(reason).empty();
}

void KMChangePhoneNotLoginViewController::sendButtonClick() {
    if (!isComplete()) return showNotice("尊敬的车主，请将必填项完善后才能提交验证", {});
    showLoadingHUD();
    std::optional<KMImageValue> photo;
    // The photo is sent only when one was chosen; otherwise the argument stays nullopt.
    if (drivingBookImage) photo = drivingBookImage;
    // The answer holds the screen until it has run.
    auto self = std::static_pointer_cast<KMChangePhoneNotLoginViewController>(shared_from_this());
    KMBFRequest::changeUserMobileNotLoginRequestWithResult(
        [self](auto, const KMRequestError& error, const auto&) {
            self->hiddenLoadingHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(KMAccountRules::failureText(error));
            // The form is this notice's delegate, so its button reaches alertView and dismisses
            // the stack, whereas the incomplete-form notice has no delegate and only closes.
            showNotice("信息已提交成功，洁途客服尽快确认信息，请保持手机畅通", self);
        },
        fieldText(originMobile), fieldText(plate), fieldText(color), fieldText(brand), fieldText(washAddress), fieldText(reason),
        fieldText(newmobile), photo, fieldText(consumePrice), fieldText(consumeMonthCode), fieldText(consumePaytype));
}

void KMChangePhoneNotLoginViewController::alertView(KMAlertView&, long clickedButtonAtIndex) {
    // Index 0 is the notice's only button.
    if (clickedButtonAtIndex != 0) return;
    if (const auto navigation = navigationController()) navigation->dismissViewController(true);
}
