/*
 * Tests for the photo strip hosted in the complaint form: which slots show photos or the add
 * image, how picked pictures are redrawn, what is refused, and how camera availability and
 * permission gate the source alert. The fixture pushes the form and works on its photoRemarkView;
 * tapSlot and addFromAlbum drive the source alert and ImagePicker the way a user would. Each
 * env.advance gives the alert, the picker and the strip time to update before the next check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMCameraPermission.h"
#include "orders/KMAddPhotoView.h"
#include "orders/KMComplainViewController.h"
#include "platform/device/ImagePicker.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/support/Pictures.h"

namespace {

using device::ImagePicker;
using device::ImagePickerSourceType;

// The add slot is recognised by the name of its normal-state image.
bool showsAddImage(const ui::Button& button) {
    const auto image = button.imageForState(ui::ControlState::Normal);
    return image && image->name() == "IconAddPhoto";
}

// The strip as the complaint form hosts it.
class KMAddPhotoViewTest : public accounttest::AccountScreenTest {
protected:
    // form is created by its member initializer before this body runs, so the push gets a ready
    // form.
    KMAddPhotoViewTest() {
        push(form);
        strip = form->photoRemarkView;
    }

    std::shared_ptr<KMAlertView> alert() const { return tester.find<KMAlertView>(harness::ofType<KMAlertView>("alert")); }

    // Taps the slot; answers whether the source alert came up.
    bool tapSlot(std::size_t index) {
        const std::shared_ptr<ui::Button> slots[] = {strip->picButton1, strip->picButton2, strip->picButton3,
                                                     strip->picButton4};
        // index must be 0 to 3, the four slots in display order.
        EXPECT_TRUE(tester.tap(slots[index])) << tester.lastError();
        env.advance(0.5);
        const auto shown = alert();
        // True only for the source choice alert; the permission alert has another message, so it
        // answers false.
        return shown && shown->message() == "请选择添加照片方式";
    }
    // Adds a picture through the add slot and the album.
    void addFromAlbum(const ui::ImagePtr& picture) {
        // The number of photos is the index of the add slot: with two photos the add slot is slot
        // 2.
        ASSERT_TRUE(tapSlot(strip->picArray.size()));
        ASSERT_TRUE(tapAlertButton("相册"));
        env.advance(0.5);
        const auto picker = ImagePicker::shown();
        ASSERT_TRUE(picker);
        picker->pick(picture);
        env.advance(1);
    }

    std::shared_ptr<KMComplainViewController> form = KMComplainViewController::create();
    std::shared_ptr<KMAddPhotoView> strip;
};

TEST_F(KMAddPhotoViewTest, SlotsShowThePhotosThenOneAddSlot) {
    const auto photo = testsupport::blockPicture(64, 64, 8);
    // count runs up to kSlotCount itself, to cover the full strip. With four slots and count 2:
    // slots 0 and 1 show the photo, slot 2 is the add slot, slot 3 is hidden.
    for (std::size_t count = 0; count <= KMAddPhotoView::kSlotCount; ++count) {
        SCOPED_TRACE(count);
        strip->picArray.assign(count, photo);
        strip->initView();
        const std::shared_ptr<ui::Button> slots[] = {strip->picButton1, strip->picButton2, strip->picButton3,
                                                     strip->picButton4};
        for (std::size_t index = 0; index < KMAddPhotoView::kSlotCount; ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(slots[index]->hidden, index > count);
            if (index < count) {
                EXPECT_EQ(slots[index]->imageForState(ui::ControlState::Normal), photo);
            } else if (index == count) {
                EXPECT_TRUE(showsAddImage(*slots[index]));
            }
        }
        // The description shows only while the strip is empty.
        EXPECT_EQ(strip->descLabel->hidden, count > 0);
    }
}

TEST_F(KMAddPhotoViewTest, PicturesAreRedrawnWithTheLongerSideAt640) {
    struct Case {
        const char* name;
        ui::Size picked;
        ui::Size stored;
    };
    // The longer side becomes 640 and the other keeps the ratio: 3000×4000 gives 3000·640/4000 =
    // 480, so 480×640; 320×320 is enlarged to 640×640.
    const Case cases[] = {
        {"tall photo", {3000, 4000}, {480, 640}},
        {"wide photo at size", {640, 480}, {640, 480}},
        {"small square enlarged", {320, 320}, {640, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing and rebuilding before each case means every picture goes into slot 0.
        strip->picArray.clear();
        strip->initView();
        addFromAlbum(ui::Image::withColor(ui::Color::whiteColor(), c.picked));
        ASSERT_EQ(strip->picArray.size(), 1u);
        EXPECT_EQ(strip->picArray[0]->size(), c.stored);
        EXPECT_EQ(strip->picArray[0]->scale(), 1);
        EXPECT_FALSE(ImagePicker::shown()) << "the picker closes after a picture";
    }
}

TEST_F(KMAddPhotoViewTest, AnEmptyPictureIsNotAdded) {
    // A 0×0 picture is dropped and the empty-strip description stays.
    addFromAlbum(ui::Image::withColor(ui::Color::whiteColor(), {0, 0}));
    EXPECT_TRUE(strip->picArray.empty());
    EXPECT_FALSE(strip->descLabel->hidden);
}

TEST_F(KMAddPhotoViewTest, OtherMediaLeaveThePickerOpen) {
    ASSERT_TRUE(tapSlot(0));
    ASSERT_TRUE(tapAlertButton("相册"));
    env.advance(0.5);
    const auto picker = ImagePicker::shown();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, ImagePickerSourceType::SavedPhotosAlbum);
    EXPECT_EQ(picker->videoQuality, device::ImagePickerQualityType::Low);
    EXPECT_FALSE(picker->allowsEditing);
    // A movie is not taken as a photo and the picker stays open until it is cancelled.
    picker->pick(testsupport::blockPicture(64, 64, 8), device::kMediaTypeMovie);
    env.advance(1);
    EXPECT_TRUE(strip->picArray.empty());
    EXPECT_EQ(ImagePicker::shown(), picker);
    picker->cancel();
    env.advance(1);
    EXPECT_TRUE(strip->picArray.empty());
}

TEST_F(KMAddPhotoViewTest, CameraChoiceNeedsACamera) {
    // With no camera, choosing it opens no picker; once available, a camera-source picker appears.
    ImagePicker::setSourceTypeAvailable(ImagePickerSourceType::Camera, false);
    ASSERT_TRUE(tapSlot(0));
    ASSERT_TRUE(tapAlertButton("拍照"));
    env.advance(0.5);
    EXPECT_FALSE(ImagePicker::shown());

    ImagePicker::setSourceTypeAvailable(ImagePickerSourceType::Camera, true);
    ASSERT_TRUE(tapSlot(0));
    ASSERT_TRUE(tapAlertButton("拍照"));
    env.advance(0.5);
    const auto picker = ImagePicker::shown();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, ImagePickerSourceType::Camera);
}

TEST_F(KMAddPhotoViewTest, DeniedCameraBlocksTheAlbumToo) {
    // Denied and Restricted both replace the source alert with the denied message and a single
    // button, so there is no album choice either.
    for (const auto status : {device::CameraAuthorizationStatus::Denied, device::CameraAuthorizationStatus::Restricted}) {
        ImagePicker::setCameraAuthorizationStatus(status);
        EXPECT_FALSE(tapSlot(0));
        const auto shown = alert();
        ASSERT_TRUE(shown) << tester.tree();
        EXPECT_EQ(shown->message(), KMCameraPermission::kDeniedMessage);
        ASSERT_EQ(shown->buttonTitleArray, std::vector<std::string>{"确定"});
        EXPECT_FALSE(tester.find(harness::text("相册")));
        ASSERT_TRUE(tapAlertButton("确定"));
        env.advance(1);
        EXPECT_FALSE(ImagePicker::shown());
        EXPECT_FALSE(alert());
    }
}

TEST_F(KMAddPhotoViewTest, FourPhotosFillTheStripAndPhotoSlotsDoNothing) {
    for (int i = 0; i < 4; ++i) addFromAlbum(testsupport::blockPicture(64, 64, 8));
    ASSERT_EQ(strip->picArray.size(), 4u);
    // Four photos leave no button anywhere showing the add image.
    EXPECT_FALSE(tester.find(harness::Finder("add slot", [](const ui::View& view) {
        const auto* button = dynamic_cast<const ui::Button*>(&view);
        return button && showsAddImage(*button);
    })));
    // Tapping a photo slot opens no alert but records it as selected.
    EXPECT_FALSE(tapSlot(2));
    EXPECT_FALSE(alert());
    EXPECT_EQ(strip->selectedIndex, 2);
}

TEST_F(KMAddPhotoViewTest, ViewerCallsRemoveOrReplaceTheSelectedPhoto) {
    const auto first = testsupport::blockPicture(64, 64, 8);
    const auto second = testsupport::blockPicture(32, 32, 8);
    const auto third = testsupport::blockPicture(16, 16, 8);
    strip->picArray = {first, second};
    strip->initView();
    strip->selectedIndex = 1;
    // changePhoto replaces the photo at selectedIndex, here the second one.
    strip->changePhoto(third);
    EXPECT_EQ(strip->picArray, (std::vector<ui::ImagePtr>{first, third}));
    // Removing the selected photo turns slot 1 back into the add slot.
    strip->delectPhoto();
    EXPECT_EQ(strip->picArray, std::vector<ui::ImagePtr>{first});
    EXPECT_FALSE(strip->picButton2->hidden);
    EXPECT_TRUE(showsAddImage(*strip->picButton2));
    // A selectedIndex past the photos leaves the array unchanged.
    strip->selectedIndex = 3;   // beyond the photos: nothing changes
    strip->delectPhoto();
    EXPECT_EQ(strip->picArray.size(), 1u);
}

}  // namespace
