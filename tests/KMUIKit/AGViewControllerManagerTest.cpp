/*
 * Drives AGViewControllerManager's image-taking flow against a fake picker. The fixture puts a
 * form at the root of a navigation stack on a test screen. start() asks the manager to take an
 * image from a screen and records each answer as "WxH" or "nil". pickPhoto() feeds the shown
 * picker a picture and waits out a transition, and cropScreen() reads the crop screen off the top
 * of the stack. Tests then confirm, cancel or go back, and check which answers arrived, when they
 * arrived, and what is presented or pushed.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "KMUIKit/AGViewController.h"
#include "KMUIKit/AGViewControllerManager.h"
#include "platform/device/ImagePicker.h"
#include "platform/harness/Tester.h"
#include "platform/ui/NavigationController.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/Pictures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using device::ImagePicker;
using device::ImagePickerSourceType;
using harness::text;

class AGViewControllerManagerTest : public ::testing::Test {
protected:
    // The form goes on screen and the run loop settles before any test presents a picker from it.
    AGViewControllerManagerTest() {
        screen.window->setRootViewController(navigation);
        env.runUntilIdle();
    }

    // Starts the flow from the form; the test keeps the manager, as a caller must.
    void start(bool fromCamera, const std::shared_ptr<ui::ViewController>& from = nullptr) {
        // A null `from` falls back to the form. The callback records a non-null image by its pixel
        // size, so a 320 × 214 image becomes "320x214", and a null one becomes "nil".
        manager = AGViewControllerManager::takeImage(fromCamera, from ? from : form, [this](ui::ImagePtr image) {
            answers.push_back(image ? fmt::format("{}x{}", image->pixelWidth(), image->pixelHeight()) : "nil");
        });
    }
    void pickPhoto() {
        // ASSERT_TRUE inside a void helper returns only from this helper, not from the test, so
        // callers check the crop screen again afterwards.
        ASSERT_TRUE(ImagePicker::shown());
        ImagePicker::shown()->pick(testsupport::blockPicture(640, 960, 80));
        // One transition is enough for the picker to close and the crop screen to be pushed.
        env.advance(ui::kTransitionDuration);
    }
    std::shared_ptr<AGViewController> cropScreen() const {
        // Null whenever the top of the stack is not a crop screen, which tests read as "no crop
        // screen shown".
        return std::dynamic_pointer_cast<AGViewController>(navigation->topViewController());
    }

    // Members are built in declaration order, so the task environment exists before the screen and
    // controllers that schedule work on it.
    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();
    std::shared_ptr<ui::ViewController> form = ui::make<ui::ViewController>();
    std::shared_ptr<ui::NavigationController> navigation = ui::make<ui::NavigationController>(form);
    harness::Tester tester;
    std::shared_ptr<AGViewControllerManager> manager;
    std::vector<std::string> answers;
};

// Picking from the album pushes a crop screen and closes the picker without answering. Only
// confirming answers, with the crop window's size.
TEST_F(AGViewControllerManagerTest, TheAlbumPhotoIsCroppedToTheWindowOnConfirm) {
    start(false);
    const auto picker = ImagePicker::shown();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, ImagePickerSourceType::SavedPhotosAlbum);
    EXPECT_EQ(picker->videoQuality, device::ImagePickerQualityType::Low);
    EXPECT_FALSE(picker->allowsEditing);
    EXPECT_EQ(form->presentedViewController(), picker);

    pickPhoto();
    ASSERT_TRUE(cropScreen()) << screen.tree();
    EXPECT_EQ(cropScreen()->title(), "照片");
    EXPECT_EQ(form->presentedViewController(), nullptr) << "the picker closes once the crop screen is there";
    EXPECT_TRUE(answers.empty());

    // The answer is checked right after the tap, before any time passes, so confirming answers
    // before the pop transition runs.
    ASSERT_TRUE(tester.tap(text("确定"))) << tester.lastError();
    // Without a gesture the window is 320 × 213.33 points; the fraction rounds up.
    EXPECT_EQ(answers, std::vector<std::string>{"320x214"});
    // The crop screen is popped, leaving the form on top again.
    env.advance(ui::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), form);
}

// Both buttons are 130 wide and 40 tall, their tops 70 above the bottom, with x at 20 and 170: 20
// + 130 + a gap of 20 gives 170, and 170 + 130 ends at 300.
TEST_F(AGViewControllerManagerTest, TheButtonsShareTheWidthBelowThePhoto) {
    start(false);
    pickPhoto();
    ASSERT_TRUE(cropScreen());
    const auto cancel = tester.find(text("取消"));
    const auto confirm = tester.find(text("确定"));
    ASSERT_TRUE(cancel && confirm);
    const double height = cropScreen()->view()->bounds().height();
    EXPECT_TRUE(kmuitest::rectNear(cancel->frame(), {20, height - 70, 130, 40}));
    EXPECT_TRUE(kmuitest::rectNear(confirm->frame(), {170, height - 70, 130, 40}));
}

// advance(0) runs only work that is already due, so the picker is still presented and no answer
// exists. The "nil" comes once the closing transition has passed.
TEST_F(AGViewControllerManagerTest, CancellingAnswersNilOnlyAfterThePickerHasClosed) {
    start(false);
    ImagePicker::shown()->cancel();
    env.advance(0);
    EXPECT_TRUE(answers.empty()) << "the picker is still closing";
    EXPECT_EQ(form->presentedViewController(), ImagePicker::shown());
    env.advance(ui::kTransitionDuration);
    EXPECT_EQ(answers, std::vector<std::string>{"nil"});
    EXPECT_EQ(form->presentedViewController(), nullptr);
}

// Both exits return to the form, but only the crop screen's cancel button answers. Each pass
// clears the answers and starts a fresh flow, so the two cases do not mix.
TEST_F(AGViewControllerManagerTest, TheCropScreensCancelAnswersNilAndItsBackButtonNothing) {
    struct Case { const char* name; bool useBack; std::vector<std::string> answers; };
    const Case cases[] = {
        {"取消", false, {"nil"}},
        {"back button", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        start(false);
        pickPhoto();
        ASSERT_TRUE(cropScreen());
        ASSERT_TRUE(c.useBack ? tester.back() : tester.tap(text("取消"))) << tester.lastError();
        env.advance(ui::kTransitionDuration);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(navigation->topViewController(), form);
    }
}

// With no camera, start() shows no picker and gives no answer even a second later. Once a camera
// is reported, the picker opens on it without editing.
TEST_F(AGViewControllerManagerTest, TheCameraOpensOnlyOnADeviceThatHasOne) {
    ImagePicker::setSourceTypeAvailable(ImagePickerSourceType::Camera, false);
    start(true);
    EXPECT_EQ(ImagePicker::shown(), nullptr);
    env.advance(1);
    EXPECT_TRUE(answers.empty());

    ImagePicker::setSourceTypeAvailable(ImagePickerSourceType::Camera, true);
    start(true);
    ASSERT_TRUE(ImagePicker::shown());
    EXPECT_EQ(ImagePicker::shown()->sourceType, ImagePickerSourceType::Camera);
    EXPECT_FALSE(ImagePicker::shown()->allowsEditing);
}

// The root is replaced by a screen with no navigation controller, so a picked photo closes the
// picker but nothing is pushed and nothing is answered.
TEST_F(AGViewControllerManagerTest, APickFromAScreenOutsideANavigationStackShowsNoCropScreen) {
    auto loose = ui::make<ui::ViewController>();
    screen.window->setRootViewController(loose);
    env.runUntilIdle();
    start(false, loose);
    ASSERT_TRUE(ImagePicker::shown());
    pickPhoto();
    EXPECT_EQ(loose->presentedViewController(), nullptr);
    env.advance(1);
    EXPECT_TRUE(answers.empty());
}

}  // namespace
