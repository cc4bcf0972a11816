/*
 * Tests device::ImagePicker presented from the root view controller of a key window. Static
 * setters change which sources and which camera authorisation the device reports. A pick or a
 * cancel reaches the delegate only once the run loop runs, and ImagePicker::shown() follows the
 * presented picker. PickLog records each delegate call as a string and dismisses on pick. On
 * cancel it either defers to the base delegate, which dismisses, or keeps the picker up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/ImagePicker.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using device::ImagePicker;
using device::ImagePickerSourceType;

class PickLog : public device::ImagePickerDelegate {
public:
    std::vector<std::string> log;
    bool dismissOnCancel = true;
    void imagePickerController(ImagePicker& picker, const device::PickedMedia& media) override {
        // The entry is the media type, then " edited" when an edited image came and " image" when
        // the original did, e.g. "public.image edited image" when editing is allowed.
        log.push_back(media.mediaType + (media.editedImage ? " edited" : "") + (media.originalImage ? " image" : ""));
        picker.dismissViewController(false);
    }
    void imagePickerControllerDidCancel(ImagePicker& picker) override {
        log.push_back("cancelled");
        // Calling the base implementation is what dismisses the picker; skipping it keeps the
        // picker presented.
        if (dismissOnCancel) ImagePickerDelegate::imagePickerControllerDidCancel(picker);
    }
};

class ImagePickerTest : public ::testing::Test {
protected:
    // The root must be in a visible key window before it can present the picker.
    ImagePickerTest() {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ImagePicker> present(bool allowsEditing = false) {
        auto picker = ImagePicker::create();
        picker->sourceType = ImagePickerSourceType::Camera;
        picker->allowsEditing = allowsEditing;
        picker->delegate = delegate;
        root->presentViewController(picker, false);
        return picker;
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::ViewController> root = ui::make<ui::ViewController>();
    std::shared_ptr<PickLog> delegate = std::make_shared<PickLog>();
};

TEST_F(ImagePickerTest, TheDeviceSaysWhichSourcesExistAndWhetherTheCameraMayBeUsed) {
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    EXPECT_EQ(ImagePicker::cameraAuthorizationStatus(), device::CameraAuthorizationStatus::Authorized);
    ImagePicker::setSourceTypeAvailable(ImagePickerSourceType::Camera, false);
    ImagePicker::setCameraAuthorizationStatus(device::CameraAuthorizationStatus::Denied);
    EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
    EXPECT_EQ(ImagePicker::cameraAuthorizationStatus(), device::CameraAuthorizationStatus::Denied);
}

TEST_F(ImagePickerTest, APickedImageReachesTheDelegateOnTheRunLoop) {
    struct Case {
        const char* name;
        bool allowsEditing;
        std::string heard;
    };
    const Case cases[] = {
        {"plain", false, "public.image image"},
        {"editing allowed", true, "public.image edited image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->log.clear();
        auto picker = present(c.allowsEditing);
        EXPECT_EQ(ImagePicker::shown(), picker);
        picker->pick(ui::Image::withColor(ui::Color::redColor(), {4, 4}));
        // pick only queues the delegate call, which arrives during runUntilIdle.
        EXPECT_TRUE(delegate->log.empty()) << "never inside the user's action";
        env.runUntilIdle();
        EXPECT_EQ(delegate->log, (std::vector<std::string>{c.heard}));
        EXPECT_EQ(ImagePicker::shown(), nullptr);
    }
}

TEST_F(ImagePickerTest, CancellingDismissesThePickerUnlessTheDelegateKeepsIt) {
    auto picker = present();
    picker->cancel();
    env.runUntilIdle();
    // The dismissal is checked only after a full transition duration has passed.
    env.advance(ui::kTransitionDuration);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"cancelled"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    delegate->dismissOnCancel = false;
    picker = present();
    picker->cancel();
    env.advance(ui::kTransitionDuration);
    // Without the base handler, the picker is still presented after the same wait.
    EXPECT_EQ(root->presentedViewController(), picker);
}

}  // namespace
