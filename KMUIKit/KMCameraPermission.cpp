/*
 * Reads the camera authorization status from the image picker and shows the fixed denied alert
 * built from the header's strings.
 */
#include "KMUIKit/KMCameraPermission.h"

#include "platform/device/ImagePicker.h"
#include "platform/ui/AlertController.h"

namespace KMCameraPermission {

bool isDenied() {
    const auto status = device::ImagePicker::cameraAuthorizationStatus();
    // A status not yet asked for, or authorized, counts as not denied.
    return status == device::CameraAuthorizationStatus::Restricted || status == device::CameraAuthorizationStatus::Denied;
}

void showDeniedSystemAlert() { ui::AlertController::create(kDeniedTitle, kDeniedMessage, {}, kDeniedButton)->show(); }

}  // namespace KMCameraPermission
