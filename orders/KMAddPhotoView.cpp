/*
 * Builds a strip of four square buttons and a description label, and keeps them in step with
 * picArray through initView, which every change calls again. A tap records the slot in
 * selectedIndex. A tap on the add slot checks camera permission, then offers "拍照" or "相册" in an
 * alert, and alertView presents an image picker from the host view controller. The picker's image
 * is scaled and appended, then the strip is redrawn. delectPhoto and changePhoto act on the slot
 * tapped last.
 */
#include "orders/KMAddPhotoView.h"

#include <cmath>

#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMCameraPermission.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageOps.h"
#include "platform/ui/ViewController.h"

namespace {

// Left edges of the four slots, indexed by slot number, which is also each button's tag.
constexpr double kSlotX[KMAddPhotoView::kSlotCount] = {15, 91, 165, 239};
constexpr double kPhotoSlotTop = 5;
constexpr double kSlotSide = 66;
constexpr const char* kAddImage = "IconAddPhoto";
// Index of "拍照" in the alert's buttons {"拍照", "相册"}; any other index opens the album.
constexpr long kCameraButton = 0;

}  // namespace

std::shared_ptr<KMAddPhotoView> KMAddPhotoView::create(const std::shared_ptr<ui::ViewController>& viewController,
                                                       const ui::Rect& frame) {
    auto view = ui::make<KMAddPhotoView>(frame);
    view->viewController = viewController;
    return view;
}

void KMAddPhotoView::init() {
    ui::View::init();
    // The label starts at x = 120, over slot 1. With no photo, slot 1 is hidden and the label is
    // shown. Once a photo exists, the label hides and slot 1 shows.
    const double screenWidth = std::floor(ui::Application::shared().mainScreenBounds.width());
    descLabel = ui::make<ui::Label>(ui::Rect{120, kPhotoSlotTop, screenWidth - 100, kSlotSide});
    descLabel->numberOfLines = 3;
    descLabel->font = ui::Font::system(13);
    addSubview(descLabel);
    // Each button's tag is its slot index. onPictureAction compares that tag with picArray's size
    // to tell a photo slot from the add slot.
    for (std::size_t index = 0; index < kSlotCount; ++index) {
        auto button = ui::make<ui::Button>(ui::Rect{kSlotX[index], kPhotoSlotTop, kSlotSide, kSlotSide});
        button->tag = static_cast<int>(index);
        button->addTarget(ui::ControlEvent::TouchUpInside,
                          KMKit::weakCallback(this, std::function<void(KMAddPhotoView&, ui::Control&)>(
                                                        [](KMAddPhotoView& self, ui::Control& sender) {
                                                            self.onPictureAction(sender);
                                                        })));
        addSubview(button);
        (index == 0 ? picButton1 : index == 1 ? picButton2 : index == 2 ? picButton3 : picButton4) = button;
    }
    // The buttons exist only from here on, and initView needs them. picArray is empty at first, so
    // slot 0 gets the add icon and the rest hide.
    initView();
}

// index must be below kSlotCount; nothing checks it.
std::shared_ptr<ui::Button> KMAddPhotoView::slot(std::size_t index) const {
    const std::shared_ptr<ui::Button> slots[kSlotCount] = {picButton1, picButton2, picButton3, picButton4};
    return slots[index];
}

// With 2 photos: slots 0 and 1 show them, slot 2 shows the add icon, slot 3 is hidden and the
// label hides. With 4 photos there is no add slot. A hidden slot keeps whatever image it had.
void KMAddPhotoView::initView() {
    const std::size_t count = picArray.size();
    descLabel->hidden = count > 0;
    for (std::size_t index = 0; index < kSlotCount; ++index) {
        const auto button = slot(index);
        if (index < count) {
            button->setImage(picArray[index]);
        } else if (index == count) {
            button->setImage(ui::Image::named(kAddImage));
        }
        button->hidden = index > count;
    }
}

// The index is kept even for the add slot. Slots above the add slot are hidden, so a tag equal to
// the size is always the add slot.
void KMAddPhotoView::onPictureAction(ui::Control& sender) {
    selectedIndex = sender.tag;
    if (static_cast<std::size_t>(sender.tag) < picArray.size()) return;
    if (KMCameraPermission::isDenied()) {
        // No album either: the user is sent to the settings first.
        KMAlertView::create(KMCameraPermission::kDeniedTitle, KMCameraPermission::kDeniedMessage, {},
                            {KMCameraPermission::kDeniedButton})
            ->show();
        return;
    }
    // This view is the delegate, so alertView receives the index of the chosen button.
    KMAlertView::create("提示", "请选择添加照片方式", KMKit::weakSelf(this), {"拍照", "相册"})->show();
}

// Without a camera the choice is dropped and no picker opens. The picker is presented only while
// the host view controller still exists.
void KMAddPhotoView::alertView(KMAlertView&, long clickedButtonAtIndex) {
    std::shared_ptr<device::ImagePicker> picker;
    if (clickedButtonAtIndex == kCameraButton) {
        if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::Camera)) return;
        picker = device::ImagePicker::create();
        picker->sourceType = device::ImagePickerSourceType::Camera;
    } else {
        picker = device::ImagePicker::create();
        picker->sourceType = device::ImagePickerSourceType::SavedPhotosAlbum;
        picker->videoQuality = device::ImagePickerQualityType::Low;
        picker->allowsEditing = false;
    }
    picker->delegate = KMKit::weakSelf(this);
    if (const auto host = viewController.lock()) host->presentViewController(picker, true);
}

void KMAddPhotoView::imagePickerController(device::ImagePicker& picker, const device::PickedMedia& info) {
    if (info.mediaType != device::kMediaTypeImage) return;
    // A picture without pixels in one direction has no longer side to scale by: it is left out.
    if (info.originalImage && picArray.size() < kSlotCount) {
        if (auto scaled = ui::imageWithLongestSide(*info.originalImage)) {
            picArray.push_back(std::move(scaled));
            initView();
        }
    }
    picker.dismissViewController(true);
}

// An index of -1, or one pointing at the add slot, removes nothing. Later photos shift one slot
// left. selectedIndex is not reset.
void KMAddPhotoView::delectPhoto() {
    if (const auto parent = superview()) parent->bringSubviewToFront(shared_from_this());
    if (selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < picArray.size())
        picArray.erase(picArray.begin() + selectedIndex);
    initView();
}

// A null image or an out-of-range index leaves the photos as they are. The strip is redrawn either
// way.
void KMAddPhotoView::changePhoto(const ui::ImagePtr& image) {
    if (const auto parent = superview()) parent->bringSubviewToFront(shared_from_this());
    if (image && selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < picArray.size())
        picArray[static_cast<std::size_t>(selectedIndex)] = image;
    initView();
}
