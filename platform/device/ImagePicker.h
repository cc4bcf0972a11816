#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace device {

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
enum class ImagePickerQualityType { High, Medium, Low };
// Whether the user lets the application use the camera.
enum class CameraAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

inline constexpr const char* kMediaTypeImage = "public.image";
inline constexpr const char* kMediaTypeMovie = "public.movie";

// What the user picked.
struct PickedMedia {
    std::string mediaType = kMediaTypeImage;
    ui::ImagePtr originalImage;
    ui::ImagePtr editedImage;   // only when editing was allowed and the user edited
};

class ImagePicker;

// Learns what the user picked. Both calls come through the run loop, after the user acted.
class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void imagePickerController(ImagePicker& picker, const PickedMedia& info) = 0;
    // The user cancelled. By default the picker dismisses itself, animated.
    virtual void imagePickerControllerDidCancel(ImagePicker& picker);
};

// The system screen that takes a photo with the camera or picks one from the photo library or
// the saved-photos album; the application presents it and dismisses it when told the result.
// Stand-in: the device's sources, its camera permission and the user are a control surface
// for tests (reset with the shared state: every source available, camera authorised).
class ImagePicker : public ui::ViewController {
public:
    static std::shared_ptr<ImagePicker> create();

    static bool isSourceTypeAvailable(ImagePickerSourceType source);
    static CameraAuthorizationStatus cameraAuthorizationStatus();

    ImagePickerSourceType sourceType = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing = false;
    ImagePickerQualityType videoQuality = ImagePickerQualityType::Medium;
    std::weak_ptr<ImagePickerDelegate> delegate;

    // Test control surface: the device.
    static void setSourceTypeAvailable(ImagePickerSourceType source, bool available);
    static void setCameraAuthorizationStatus(CameraAuthorizationStatus status);
    // The picker presented now (the latest), or nullptr.
    static std::shared_ptr<ImagePicker> shown();

    // Test control surface: the user picks media or cancels. The delegate hears of it on the
    // run loop, not inside these calls.
    void pick(ui::ImagePtr image, std::string mediaType = kMediaTypeImage);
    void cancel();

    void viewDidLoad() override;

protected:
    ImagePicker() = default;
};

}  // namespace device
