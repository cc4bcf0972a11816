#pragma once

#include <functional>
#include <memory>

#include "platform/device/ImagePicker.h"
#include "platform/ui/ViewController.h"

// Takes a photo with the camera or picks one from the saved-photos album, lets the user crop
// it on the crop screen and hands the result to a handler: the cropped photo for "确定", nullptr
// when the user cancels the picker or the crop screen; nothing when the device has no camera or
// the user leaves the crop screen by its back button. Asks for no permission: the caller checks
// the camera permission first. The picker holds its delegate weakly, so the caller keeps the
// returned manager until the handler has run.
class AGViewControllerManager : public device::ImagePickerDelegate,
                                public std::enable_shared_from_this<AGViewControllerManager> {
public:
    using Handler = std::function<void(ui::ImagePtr image)>;

    // Presents the picker from `viewController`, which must sit in a navigation stack: the crop
    // screen is pushed onto it.
    static std::shared_ptr<AGViewControllerManager> takeImage(bool fromCamera,
                                                              const std::shared_ptr<ui::ViewController>& viewController,
                                                              Handler handler);

    bool isFromCamera = false;
    std::weak_ptr<ui::ViewController> viewController;
    Handler handler;

    void imagePickerController(device::ImagePicker& picker, const device::PickedMedia& info) override;
    void imagePickerControllerDidCancel(device::ImagePicker& picker) override;

protected:
    AGViewControllerManager() = default;
};
