#pragma once

// The camera permission as the photo screens check it before they open the camera.
namespace KMCameraPermission {

inline constexpr const char* kDeniedTitle = "提示";
inline constexpr const char* kDeniedMessage =
    "您没有赋予洁途洗车系统相机使用权限，请进入 “设置－>洁途洗车” 打开相机权限";
inline constexpr const char* kDeniedButton = "确定";

// True when the user or the device's policy keeps the application from the camera (restricted
// or denied); a permission not asked for yet is not denied.
bool isDenied();

// The system alert that says so, with the one button "确定", which only closes it.
void showDeniedSystemAlert();

}  // namespace KMCameraPermission
