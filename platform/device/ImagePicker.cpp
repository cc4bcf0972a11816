/*
 * Holds the pickers' shared state (source availability, camera permission and the pickers made)
 * and acts out the user. pick and cancel post their result to the run loop, where the delegate
 * hears it; a cancel with no delegate dismisses the picker itself. viewDidLoad shows the source's
 * name on a black view.
 */
#include "platform/device/ImagePicker.h"

#include <map>

#include "platform/base/RunLoop.h"
#include "platform/base/SharedValue.h"
#include "platform/device/ScreenTracker.h"
#include "platform/ui/Label.h"

namespace device {
namespace {

struct DeviceState {
    // A source absent from the map counts as available, so an empty map makes every source
    // available.
    std::map<ImagePickerSourceType, bool> available;
    CameraAuthorizationStatus camera = CameraAuthorizationStatus::Authorized;
    ScreenTracker<ImagePicker> pickers;
};

DeviceState& state() {
    static base::SharedValue<DeviceState> instance;
    return *instance;
}

const char* sourceName(ImagePickerSourceType source) {
    switch (source) {
    case ImagePickerSourceType::Camera: return "camera";
    case ImagePickerSourceType::SavedPhotosAlbum: return "saved photos album";
    // Breaks out to the shared return, so a name is returned even for a value outside the enum.
    case ImagePickerSourceType::PhotoLibrary: break;
    }
    return "photo library";
}

}  // namespace

void ImagePickerDelegate::imagePickerControllerDidCancel(ImagePicker& picker) { picker.dismissViewController(true); }

std::shared_ptr<ImagePicker> ImagePicker::create() {
    auto picker = ui::make<ImagePicker>();
    // Tracked weakly, so shown() can find it once presented without keeping it alive.
    state().pickers.add(picker);
    return picker;
}

bool ImagePicker::isSourceTypeAvailable(ImagePickerSourceType source) {
    const auto& available = state().available;
    auto it = available.find(source);
    return it == available.end() || it->second;
}

CameraAuthorizationStatus ImagePicker::cameraAuthorizationStatus() { return state().camera; }

void ImagePicker::setSourceTypeAvailable(ImagePickerSourceType source, bool available) {
    state().available[source] = available;
}

void ImagePicker::setCameraAuthorizationStatus(CameraAuthorizationStatus status) { state().camera = status; }

std::shared_ptr<ImagePicker> ImagePicker::shown() { return state().pickers.shown(); }

void ImagePicker::viewDidLoad() {
    auto label = ui::make<ui::Label>(ui::Rect{0, 20, view()->bounds().width(), 44});
    label->setText(sourceName(sourceType));
    label->textAlignment = ui::TextAlignment::Center;
    view()->addSubview(label);
    view()->setBackgroundColor(ui::Color::blackColor());
}

void ImagePicker::pick(ui::ImagePtr image, std::string mediaType) {
    // The lambda holds a strong reference, so the picker lives until the delegate has heard; a
    // zero delay still defers the report past this call.
    auto self = std::static_pointer_cast<ImagePicker>(shared_from_this());
    base::dispatchAfter(0, [self, image = std::move(image), mediaType = std::move(mediaType)] {
        PickedMedia media;
        media.mediaType = mediaType;
        media.originalImage = image;
        // With editing allowed, the edited image is the picked image itself, unchanged.
        if (self->allowsEditing) media.editedImage = image;
        if (auto d = self->delegate.lock()) d->imagePickerController(*self, media);
    });
}

void ImagePicker::cancel() {
    auto self = std::static_pointer_cast<ImagePicker>(shared_from_this());
    base::dispatchAfter(0, [self] {
        if (auto d = self->delegate.lock()) {
            d->imagePickerControllerDidCancel(*self);
        } else {
            self->dismissViewController(true);
        }
    });
}

}  // namespace device
