/*
 * Tests the photo pop-up that the order page opens from its remark row. It checks how many slots
 * are shown for a given number of photos, how camera shots are redrawn before they are kept, and
 * how deleting through the image viewer shifts the later photos forward. It also checks what
 * happens when the camera is denied or missing. Each test loads the page through the wash-order
 * fixture, seeds the page's photos, and then reads the pop-up's picButtons and picArray directly.
 */
#include <gtest/gtest.h>

#include "KMUIKit/KMCameraPermission.h"
#include "KMUIKit/KMImageViewerViewController.h"
#include "ordering/KMUserRemarkView.h"
#include "platform/device/ImagePicker.h"
#include "tests/ordering/WashOrderFixture.h"

namespace {

using harness::text;

// A solid-colour image of the given size; each call returns a new image, so slots() can tell
// photos apart by pointer.
ui::ImagePtr photo(int width, int height) { return ui::Image::withColor(ui::Color::redColor(), {double(width), double(height)}); }

class KMUserRemarkViewTest : public washtest::WashOrderTest {
protected:
    // Hands the photos to the page before the remark row is tapped, so the pop-up starts from
    // them; the one-tick advance lets the pop-up appear before it is looked up.
    std::shared_ptr<KMUserRemarkView> openPopup(std::vector<ui::ImagePtr> photos = {}) {
        openAndLoad(washtest::Estimate{});
        page->onUpdatePictures(std::move(photos));
        tester.tap(page->getActionViewByTag(KMWashOrderViewController::kRemarkTag)->indicateView());
        env.advance(1);
        return tester.find<KMUserRemarkView>(harness::ofType<KMUserRemarkView>("photo pop-up"));
    }
    // What each slot shows: "photo n" (its place in picArray), "add", or "-" when hidden.
    static std::vector<std::string> slots(const KMUserRemarkView& popup) {
        std::vector<std::string> shown;
        for (const auto& button : popup.picButtons) {
            if (button->hidden) {
                shown.push_back("-");
                continue;
            }
            const auto image = button->currentImage();
            std::string slot = "add";
            // Compares image pointers, not pixels, so a button showing a copy would read as "add";
            // if the same image sat twice in picArray, its later index would win.
            for (std::size_t i = 0; i < popup.picArray.size(); ++i) {
                if (popup.picArray[i] == image) slot = "photo " + std::to_string(i);
            }
            shown.push_back(slot);
        }
        return shown;
    }
    void takePhoto(const ui::ImagePtr& image) {
        // Fails the test if tapping the slot did not bring up a picker, and expects the camera
        // rather than the library as the source.
        const auto picker = device::ImagePicker::shown();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->sourceType, device::ImagePickerSourceType::Camera);
        picker->pick(image);
        env.advance(1);
    }
};

TEST_F(KMUserRemarkViewTest, SlotsFollowTheNumberOfPhotos) {
    using Slots = std::vector<std::string>;
    const std::vector<std::pair<std::size_t, Slots>> cases = {
        {0, {"add", "-", "-", "-"}},
        {1, {"photo 0", "add", "-", "-"}},
        {3, {"photo 0", "photo 1", "photo 2", "add"}},
        {4, {"photo 0", "photo 1", "photo 2", "photo 3"}},
    };
    for (const auto& [count, expected] : cases) {
        SCOPED_TRACE(count);
        std::vector<ui::ImagePtr> photos;
        // Widths 10, 11, 12 … keep the seeded images distinct.
        for (std::size_t i = 0; i < count; ++i) photos.push_back(photo(10 + int(i), 10));
        const auto popup = openPopup(photos);
        ASSERT_TRUE(popup);
        EXPECT_EQ(slots(*popup), expected);
        // The description label shows only while there are no photos.
        EXPECT_EQ(popup->descLabel->hidden, count != 0);
        tester.tap(text("取消"));
        env.advance(1);
        // Returning to the root resets the navigation stack so the next case's openPopup starts
        // from a fresh page.
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMUserRemarkViewTest, CameraPhotosAreRedrawnWithTheirLongerSideAt640) {
    struct Case {
        int width, height;
        double keptWidth, keptHeight;
    };
    const Case cases[] = {{3000, 4000, 480, 640}, {4000, 3000, 640, 480}, {320, 240, 640, 480}};
    const auto popup = openPopup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The add slot sits right after the last photo, so index picArray.size() taps it each
        // time: 0, then 1, then 2.
        tester.tap(popup->picButtons[popup->picArray.size()]);
        takePhoto(photo(c.width, c.height));
        const auto& kept = popup->picArray.back();
        // The longer side becomes 640 and the other keeps the ratio: 3000×4000 gives 480×640, and
        // the small 320×240 is scaled up to 640×480.
        EXPECT_EQ(kept->size(), ui::Size(c.keptWidth, c.keptHeight));
        EXPECT_EQ(kept->scale(), 1);
    }
    EXPECT_EQ(slots(*popup), (std::vector<std::string>{"photo 0", "photo 1", "photo 2", "add"}));
    tester.tap(text("保存"));
    env.advance(1);
    // Saving copies the pop-up's picArray into the page's order info.
    EXPECT_EQ(page->orderPlaceInfo.photos, popup->picArray);
}

TEST_F(KMUserRemarkViewTest, DeletingTheSecondOfThreeMovesTheThirdUp) {
    const std::vector<ui::ImagePtr> photos = {photo(10, 10), photo(11, 10), photo(12, 10)};
    const auto popup = openPopup(photos);
    tester.tap(popup->picButtons[1]);
    env.advance(1);
    // Tapping a filled slot opens the image viewer on top instead of the camera.
    ASSERT_TRUE(std::dynamic_pointer_cast<KMImageViewerViewController>(app->navigation->topViewController()));
    tester.tap(text("删除"));
    env.advance(1);
    EXPECT_EQ(popup->picArray, (std::vector<ui::ImagePtr>{photos[0], photos[2]}));
    EXPECT_EQ(slots(*popup), (std::vector<std::string>{"photo 0", "photo 1", "add", "-"}));
    // "取消" keeps the page's photos.
    tester.tap(text("取消"));
    env.advance(1);
    EXPECT_EQ(page->orderPlaceInfo.photos, photos);
}

TEST_F(KMUserRemarkViewTest, ADeniedCameraShowsTheSettingsHintAndNoCameraDoesNothing) {
    const auto popup = openPopup();
    // With access denied, tapping the add slot shows the permission hint and never opens a picker.
    device::ImagePicker::setCameraAuthorizationStatus(device::CameraAuthorizationStatus::Denied);
    tester.tap(popup->picButtons[0]);
    env.advance(1);
    EXPECT_TRUE(tester.has(text(KMCameraPermission::kDeniedMessage)));
    EXPECT_FALSE(device::ImagePicker::shown());
    tester.pressAlertButton("确定");
    env.advance(1);

    device::ImagePicker::setCameraAuthorizationStatus(device::CameraAuthorizationStatus::Authorized);
    // With access granted but no camera, the tap does nothing visible and no photo is added.
    device::ImagePicker::setSourceTypeAvailable(device::ImagePickerSourceType::Camera, false);
    tester.tap(popup->picButtons[0]);
    env.advance(1);
    EXPECT_FALSE(device::ImagePicker::shown());
    EXPECT_EQ(slots(*popup), (std::vector<std::string>{"add", "-", "-", "-"}));
}

}  // namespace
