#include "platform/device/ImagePicker.h"

#include <map>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/base/SharedState.h"
#include "platform/ui/Label.h"

namespace device {
namespace {

struct DeviceState {
    std::map<ImagePickerSourceType, bool> available;
    CameraAuthorizationStatus camera = CameraAuthorizationStatus::Authorized;
    std::vector<std::weak_ptr<ImagePicker>> pickers;   // made so far, for shown()
};

DeviceState& state() {
    static DeviceState* instance = [] {
        auto* created = new DeviceState;
        base::SharedState::registerReset([created] { *created = DeviceState(); });
        return created;
    }();
    return *instance;
}

const char* sourceName(ImagePickerSourceType source) {
    switch (source) {
    case ImagePickerSourceType::Camera: return "camera";
    case ImagePickerSourceType::SavedPhotosAlbum: return "saved photos album";
    case ImagePickerSourceType::PhotoLibrary: break;
    }
    return "photo library";
}

}  // namespace

void ImagePickerDelegate::imagePickerControllerDidCancel(ImagePicker& picker) { picker.dismissViewController(true); }

std::shared_ptr<ImagePicker> ImagePicker::create() {
    auto picker = ui::make<ImagePicker>();
    auto& pickers = state().pickers;
    std::erase_if(pickers, [](const auto& weak) { return weak.expired(); });
    pickers.push_back(picker);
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

std::shared_ptr<ImagePicker> ImagePicker::shown() {
    const auto& pickers = state().pickers;
    for (auto it = pickers.rbegin(); it != pickers.rend(); ++it) {
        if (auto picker = it->lock(); picker && picker->presentingViewController()) return picker;
    }
    return nullptr;
}

void ImagePicker::viewDidLoad() {
    auto label = ui::make<ui::Label>(ui::Rect{0, 20, view()->bounds().width(), 44});
    label->setText(sourceName(sourceType));
    label->textAlignment = ui::TextAlignment::Center;
    view()->addSubview(label);
    view()->setBackgroundColor(ui::Color::blackColor());
}

void ImagePicker::pick(ui::ImagePtr image, std::string mediaType) {
    auto self = std::static_pointer_cast<ImagePicker>(shared_from_this());
    base::dispatchAfter(0, [self, image = std::move(image), mediaType = std::move(mediaType)] {
        PickedMedia media;
        media.mediaType = mediaType;
        media.originalImage = image;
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
