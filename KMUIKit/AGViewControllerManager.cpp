/*
 * Runs the photo flow: takeImage sets up the system picker and presents it with the manager as
 * delegate. A picked photo opens the crop screen on the presenting screen's navigation stack, and
 * that screen then owns the handler. A cancel answers the handler with nullptr once the picker is
 * gone.
 */
#include "KMUIKit/AGViewControllerManager.h"

#include "KMUIKit/AGViewController.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<AGViewControllerManager> AGViewControllerManager::takeImage(
    bool fromCamera, const std::shared_ptr<ui::ViewController>& viewController, Handler handler) {
    std::shared_ptr<AGViewControllerManager> manager(new AGViewControllerManager);
    manager->isFromCamera = fromCamera;
    manager->viewController = viewController;
    manager->handler = std::move(handler);

    using device::ImagePicker;
    using device::ImagePickerSourceType;
    // Without a camera the manager comes back unpresented, and its handler is never called.
    if (fromCamera && !ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::Camera)) return manager;
    auto picker = ImagePicker::create();
    if (fromCamera) {
        picker->sourceType = ImagePickerSourceType::Camera;
    } else {
        picker->sourceType = ImagePickerSourceType::SavedPhotosAlbum;
        picker->videoQuality = device::ImagePickerQualityType::Low;
    }
    picker->allowsEditing = false;
    picker->delegate = manager;
    if (viewController) viewController->presentViewController(picker, true);
    return manager;
}

void AGViewControllerManager::imagePickerController(device::ImagePicker& picker, const device::PickedMedia& info) {
    auto presenting = viewController.lock();
    // When the presenting screen is gone or not in a navigation stack, the photo is dropped and
    // only the picker is dismissed.
    if (auto navigation = presenting ? presenting->navigationController() : nullptr) {
        auto cropper = AGViewController::create(info.originalImage);
        // The handler moves to the crop screen, so a later cancel here finds nothing to answer.
        cropper->handler = std::move(handler);
        navigation->pushViewController(cropper, false);
    }
    picker.dismissViewController(true);
}

void AGViewControllerManager::imagePickerControllerDidCancel(device::ImagePicker& picker) {
    // The dismissal's completion keeps the manager until the handler has heard of the cancel.
    picker.dismissViewController(true, [self = shared_from_this()] {
        if (auto answer = std::exchange(self->handler, nullptr)) answer(nullptr);
    });
}
