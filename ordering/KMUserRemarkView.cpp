#include "ordering/KMUserRemarkView.h"

#include <cmath>

#include "KMUIKit/KMCameraPermission.h"
#include "KMUIKit/KMImageViewerViewController.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/WeakSelf.h"
#include "ordering/KMWashOrderViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageOps.h"
#include "platform/ui/NavigationController.h"

namespace {

// Square slots of 66 points every 68 points from x 10 give slots at x 10, 78, 146 and 214. The
// description at x 90 sits beside the first slot, which is the add slot when there are no photos.
constexpr double kSlotSize = 66;
constexpr double kSlotPitch = 68;
constexpr double kSlotTop = 60;

}  // namespace

std::shared_ptr<KMUserRemarkView> KMUserRemarkView::create(std::weak_ptr<KMWashOrderViewController> viewController,
                                                           std::vector<ui::ImagePtr> images) {
    auto popup = ui::make<KMUserRemarkView>();
    popup->viewController = std::move(viewController);
    popup->picArray = std::move(images);
    // -1 means no slot has been tapped; the viewer callbacks act only on an index inside picArray.
    popup->selectedIndex = -1;
    popup->initView();
    return popup;
}

void KMUserRemarkView::init() {
    KMAlertView::init();
    const ui::Rect screen = ui::Application::shared().mainScreenBounds;
    // The card is the screen width less 15 points on each side, truncated. The two bottom buttons
    // use the integer half: a screen of 375 gives a width of 345 and a half of 172, so cancel sits
    // at x 15 and save at x 187, each 142 wide.
    const double width = std::trunc(screen.width() - 30);
    const double half = static_cast<double>(static_cast<long>(width) / 2);

    auto card = ui::make<ui::View>();
    card->setFrame({15, (screen.height() - kCardHeight) / 2, width, kCardHeight});
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer.cornerRadius = 4;
    card->setClipsToBounds(true);

    titleLabel = ui::make<ui::Label>();
    titleLabel->setFrame({0, 15, width, 30});
    titleLabel->textAlignment = ui::TextAlignment::Center;
    titleLabel->font = ui::Font::system(17);
    titleLabel->setText("实景位置照片");
    card->addSubview(titleLabel);

    descLabel = ui::make<ui::Label>();
    // The description is shown only while there are no photos, in the space to the right of the
    // single add slot.
    descLabel->setFrame({90, kSlotTop, width - 100, kSlotSize});
    descLabel->numberOfLines = 3;
    descLabel->font = ui::Font::system(13);
    descLabel->setText("建议上传车附近的实景照片有助于更精准找寻您的车辆");
    card->addSubview(descLabel);

    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        auto button = ui::make<ui::Button>();
        button->setFrame({10 + kSlotPitch * static_cast<double>(slot), kSlotTop, kSlotSize, kSlotSize});
        button->tag = static_cast<int>(slot);
        button->addTarget(ui::ControlEvent::TouchUpInside,
                          KMKit::weakCallback(this, [slot](KMUserRemarkView& self) {
                              self.onPictureAction(static_cast<int>(slot));
                          }));
        card->addSubview(button);
        picButtons.push_back(button);
    }

    cancelButton = ui::make<ui::Button>();
    cancelButton->setFrame({15, 145, half - 30, 40});
    KMUIIKit::addWhiteBgEffect(*cancelButton);
    cancelButton->setTitle("取消");
    cancelButton->addTarget(ui::ControlEvent::TouchUpInside,
                            KMKit::weakCallback(this, [](KMUserRemarkView& self) { self.onCancelButton(); }));
    card->addSubview(cancelButton);

    confirmButton = ui::make<ui::Button>();
    confirmButton->setFrame({half + 15, 145, half - 30, 40});
    KMUIIKit::addGreenBgEffect(*confirmButton);
    confirmButton->setTitle("保存");
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside,
                             KMKit::weakCallback(this, [](KMUserRemarkView& self) { self.onConfirmButton(); }));
    card->addSubview(confirmButton);

    setContentView(card);
}

void KMUserRemarkView::initView() {
    // Slots below the photo count show the photos, the slot at the count shows the add icon, and
    // later slots are hidden. With 2 photos, slots 0 and 1 show photos, slot 2 adds and slot 3 is
    // hidden; with 4 photos there is no add slot, so the camera is reached only while there is
    // room.
    const std::size_t count = picArray.size();
    descLabel->hidden = count != 0;
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        const auto& button = picButtons[slot];
        button->hidden = slot > count;
        if (slot < count) {
            button->setImage(picArray[slot]);
        } else if (slot == count) {
            button->setImage(ui::Image::named("IconAddPhoto"));
        }
    }
}

void KMUserRemarkView::onPictureAction(int tag) {
    // The index is recorded before anything else, because the viewer's delete and retake callbacks
    // read it later.
    selectedIndex = tag;
    const auto page = viewController.lock();
    if (!page) return;
    // A filled slot opens the viewer. The card is sent behind its container's other subviews, and
    // comeToFront restores it when the viewer reports a delete or a new photo.
    if (tag >= 0 && static_cast<std::size_t>(tag) < picArray.size()) {
        auto viewer = KMImageViewerViewController::create();
        viewer->setImage(picArray[static_cast<std::size_t>(tag)], true);
        viewer->setDelegate(KMKit::weakSelf(this));
        if (const auto navigation = page->navigationController()) navigation->pushViewController(viewer, true);
        if (const auto container = superview()) container->sendSubviewToBack(shared_from_this());
        return;
    }
    // An empty slot means taking a picture. A denied camera permission shows the system alert, and
    // a device without a camera does nothing.
    if (KMCameraPermission::isDenied()) return KMCameraPermission::showDeniedSystemAlert();
    if (!device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::Camera)) return;
    auto picker = device::ImagePicker::create();
    picker->sourceType = device::ImagePickerSourceType::Camera;
    picker->delegate = KMKit::weakSelf(this);
    page->presentViewController(picker, true);
}

// Only an image that has pixels is kept: it is redrawn through imageWithLongestSide, appended, and
// the slots are laid out again. The picker is dismissed in every case, even for other media.
void KMUserRemarkView::imagePickerController(device::ImagePicker& picker, const device::PickedMedia& info) {
    if (info.mediaType != device::kMediaTypeImage) return;
    const auto& photo = info.originalImage;
    // A photo without pixels (zero width or height) is not taken.
    if (photo && photo->size().width > 0 && photo->size().height > 0) {
        if (auto redrawn = ui::imageWithLongestSide(*photo)) {
            picArray.push_back(std::move(redrawn));
            initView();
        }
    }
    picker.dismissViewController(true);
}

void KMUserRemarkView::comeToFront() {
    if (const auto container = superview()) container->bringSubviewToFront(shared_from_this());
}

// Deleting shifts the later photos down one slot. Removing index 1 of 3 puts the old photo 2 in
// slot 1 and moves the add slot to 2.
void KMUserRemarkView::delectPhoto() {
    comeToFront();
    if (!hasSelectedPhoto()) return;
    picArray.erase(picArray.begin() + selectedIndex);
    initView();
}

// A null image leaves the selected photo in place, though the card still comes back to the front.
void KMUserRemarkView::changePhoto(const ui::ImagePtr& image) {
    comeToFront();
    if (!hasSelectedPhoto() || !image) return;
    picArray[static_cast<std::size_t>(selectedIndex)] = image;
    initView();
}

// Nothing reaches the page, so the page keeps the photos it had before the card opened.
void KMUserRemarkView::onCancelButton() { hide(); }

// Hands over the card's copy only if the page is still alive; the card hides either way.
void KMUserRemarkView::onConfirmButton() {
    if (const auto page = viewController.lock()) page->onUpdatePictures(picArray);
    hide();
}
