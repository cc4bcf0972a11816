/*
 * Tests for the photo viewer. Tests push a viewer onto a navigation stack in the test window and
 * drive it with the tester's taps, pinches, rotations and back presses. The virtual clock runs its
 * animations. The checks cover fitting the photo to the 320 × 504 area, the double-tap zoom
 * rectangle and the zoom limits. They also cover the rotation spring, what the delegate hears on
 * delete and on leaving, camera permission handling, the optional bar and loading a photo by URL
 * through a fake transport. The listener notes the top screen's class with each report, to show
 * whether the viewer was already popped.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "KMUIKit/KMCameraPermission.h"
#include "KMUIKit/KMImageViewerViewController.h"
#include "platform/device/ImagePicker.h"
#include "platform/harness/Tester.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/Pictures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using device::CameraAuthorizationStatus;
using device::ImagePicker;
using harness::text;

// Writes down what the viewer reports, and whether the viewer was still on top then.
class Listener : public KMImageViewerDelegate {
public:
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<std::string> heard;
    ui::ImagePtr changed;

    void delectPhoto() override { heard.push_back("delectPhoto " + top()); }
    void changePhoto(const ui::ImagePtr& image) override {
        changed = image;
        heard.push_back(fmt::format("changePhoto {}x{} {}", image->size().width, image->size().height, top()));
    }

private:
    // The class name of the navigation stack's top screen. It reads ViewController once the viewer
    // has been popped back to the plain home screen.
    std::string top() const { return navigation->topViewController()->className(); }
};

class KMImageViewerViewControllerTest : public ::testing::Test {
protected:
    KMImageViewerViewControllerTest() {
        screen.window->setRootViewController(navigation);
        env.runUntilIdle();
        // Handed over after the stack is in the window, so top() always has a stack to read.
        listener->navigation = navigation;
    }

    // Pushes a viewer of the photo (with the bar when asked) with the listener as delegate.
    std::shared_ptr<KMImageViewerViewController> open(const ui::ImagePtr& photo, bool bar = true) {
        auto viewer = KMImageViewerViewController::create();
        viewer->setImage(photo, bar);
        viewer->setDelegate(listener);
        navigation->pushViewController(viewer, true);
        // Waits out the push, so the viewer is on top and laid out before the test checks it.
        env.advance(ui::kTransitionDuration);
        return viewer;
    }
    // Runs the image loader's background work and what it posts back.
    void settleLoads() {
        // The loader hands work between background and main more than once, so several rounds are
        // run to let each step settle.
        for (int round = 0; round < 4; ++round) {
            env.runBackground();
            env.runUntilIdle();
        }
    }

    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();
    std::shared_ptr<ui::ViewController> home = ui::make<ui::ViewController>();
    std::shared_ptr<ui::NavigationController> navigation = ui::make<ui::NavigationController>(home);
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    harness::Tester tester;
    // As tall for its width as the area below the bar, so that it fills it: 320 × 504.
    ui::ImagePtr screenShaped = ui::Image::withColor(ui::Color::redColor(), {160, 252});
};

TEST_F(KMImageViewerViewControllerTest, ThePhotoFitsTheScreenWithBandsOnTheShortAxis) {
    struct Case { const char* name; ui::Size photo; ui::Rect fitted; };
    // 100 × 400 is scaled by 504 / 400 = 1.26 to a width of 126, centered at (320 - 126) / 2 = 97.
    // 400 × 100 is scaled by 320 / 400 = 0.8 to a height of 80, at (504 - 80) / 2 = 212. A 32 ×
    // 50.4 photo has the screen's shape, so it is scaled up to fill the area.
    const Case cases[] = {
        {"taller than the screen: bands left and right", {100, 400}, {97, 0, 126, 504}},
        {"wider than the screen: bands above and below", {400, 100}, {0, 212, 320, 80}},
        {"small photo is enlarged", {32, 50.4}, {0, 0, 320, 504}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewer = open(ui::Image::withColor(ui::Color::redColor(), c.photo));
        // The checks below depend on this size: the area is the 320 × 504 screen below the bar.
        ASSERT_EQ(viewer->backgroundView->bounds().size, (ui::Size{320, 504})) << "the viewer fills the screen below the bar";
        EXPECT_EQ(viewer->title(), "图片预览");
        EXPECT_TRUE(kmuitest::rectNear(viewer->scrollView->frame(), c.fitted)) << screen.tree();
        EXPECT_TRUE(kmuitest::rectNear(viewer->imageView->frame(), {0, 0, c.fitted.width(), c.fitted.height()}));
        EXPECT_TRUE(viewer->backgroundView->userInteractionEnabled);
        const auto& added = viewer->backgroundView->layer.addedAnimations();
        ASSERT_FALSE(added.empty());
        EXPECT_EQ(added.back().first, "opacity");
        EXPECT_EQ(added.back().second.duration, 0.3);
        EXPECT_EQ(added.back().second.timingFunction, "easeOut");
        // Popped without animation, so the next case opens on the home screen again.
        navigation->popViewController(false);
    }
}

TEST_F(KMImageViewerViewControllerTest, ADoubleTapZoomsToARectangleAroundThePoint) {
    struct Case { const char* name; ui::Rect frame; ui::Point tap; ui::Rect zoom; };
    // The rectangle is the frame size divided by the zoom scale of 2.5. For 320 × 480 that is 128
    // × 192, centered on (160, 240) at (96, 144). A tap near the corner is held at 0 instead of
    // going negative.
    const Case cases[] = {
        {"middle of a full-screen photo", {0, 0, 320, 480}, {160, 240}, {96, 144, 128, 192}},
        {"near the corner: held at the edge", {0, 0, 320, 480}, {10, 10}, {0, 0, 128, 192}},
        {"in the left band", {60, 0, 200, 480}, {30, 240}, {24, 144, 80, 192}},
        {"in the right band", {60, 0, 200, 480}, {150, 240}, {6, 144, 80, 192}},
        {"between the bands", {60, 0, 200, 480}, {100, 240}, {60, 144, 80, 192}},
        {"in the bottom band", {0, 50, 320, 380}, {160, 340}, {96, 92, 128, 152}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scroll = KMImageScrollView::create(c.frame);
        EXPECT_TRUE(kmuitest::rectNear(scroll->zoomRectWithCenter(c.tap), c.zoom));
    }
}

TEST_F(KMImageViewerViewControllerTest, DoubleTapsZoomInAndBackWhileSingleTapsDoNothing) {
    auto viewer = open(screenShaped);
    const auto scroll = viewer->scrollView;

    ASSERT_TRUE(tester.tap(scroll)) << tester.lastError();
    env.advance(1);
    // A full second passes after a single tap, so a delayed single-tap action would have run by
    // now.
    EXPECT_EQ(scroll->zoomScale(), 1) << "a single tap does nothing";

    ASSERT_TRUE(tester.tap(scroll, 2));
    env.advance(0.3);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2.5);

    ASSERT_TRUE(tester.tap(scroll, 2));
    env.advance(0.29);
    // Zooming back out takes 0.3 s, so at 0.29 s the scale is still 2.5.
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2.5) << "the way back takes 0.3 s";
    env.advance(0.01);
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_TRUE(kmuitest::rectNear(scroll->frame(), {0, 0, 320, 504}));
}

TEST_F(KMImageViewerViewControllerTest, PinchingStopsAtItsLimitsAndLettingGoAtOneRefits) {
    auto viewer = open(ui::Image::withColor(ui::Color::redColor(), {100, 400}));
    const auto scroll = viewer->scrollView;
    ASSERT_TRUE(tester.pinch(harness::ofType<KMImageScrollView>("photo"), {1, 4})) << tester.lastError();
    // A fourfold pinch stops at the maximum scale of 3.
    EXPECT_EQ(scroll->zoomScale(), 3);
    // Zoomed, the scroll view grows over the bands up to the screen.
    EXPECT_TRUE(kmuitest::rectNear(scroll->frame(), {0, 0, 320, 504}));

    ASSERT_TRUE(tester.pinch(harness::ofType<KMImageScrollView>("photo"), {1, 0.2}));
    // A pinch down toward 0.2 stops at scale 1. Letting go at 1 refits the scroll view to its
    // banded frame from the fitting test.
    env.advance(0.01);
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_TRUE(kmuitest::rectNear(scroll->frame(), {97, 0, 126, 504}));
}

TEST_F(KMImageViewerViewControllerTest, ATurnFollowsTheFingersAndSpringsBackUpright) {
    auto viewer = open(screenShaped);
    const auto background = viewer->backgroundView;
    ASSERT_TRUE(tester.rotate(harness::ofType<KMImageScrollView>("photo"), {0, 0.5})) << tester.lastError();
    // The background follows the turn to 0.5 rad, and a spring animation is then added under the
    // key RotateAnimation.
    EXPECT_NEAR(background->transform().rotationAngle(), 0.5, 1e-9);
    const auto* spring = background->layer.animationForKey("RotateAnimation");
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->keyPath, "transform");
    EXPECT_EQ(spring->userValues.at("AnimationType"), 202);
    EXPECT_FALSE(spring->removedOnCompletion);
    EXPECT_EQ(spring->fillMode, "forwards");

    env.advance(0.29);
    EXPECT_NEAR(background->transform().rotationAngle(), 0.5, 1e-9);
    env.advance(0.01);
    // After 0.3 s the spring is over, and the transform is upright again.
    EXPECT_TRUE(background->transform().isIdentity());
}

TEST_F(KMImageViewerViewControllerTest, TheDelegateHearsOfADeleteAfterThePopAndOfThePhotoHeldOnLeaving) {
    {
        SCOPED_TRACE("delete");
        open(screenShaped);
        ASSERT_TRUE(tester.tap(text("删除"))) << tester.lastError();
        env.advance(ui::kTransitionDuration);
        // The delete is reported only once the pop is done and the home screen is on top.
        EXPECT_EQ(listener->heard, std::vector<std::string>{"delectPhoto ViewController"});
    }
    {
        SCOPED_TRACE("back without a retake");
        listener->heard.clear();
        open(screenShaped);
        ASSERT_TRUE(tester.back());
        EXPECT_EQ(listener->heard, std::vector<std::string>{"changePhoto 160x252 ViewController"});
        // Leaving without a retake hands back the same image object the viewer was given.
        EXPECT_EQ(listener->changed, screenShaped) << "the caller's own image comes back";
        env.advance(ui::kTransitionDuration);
    }
    {
        SCOPED_TRACE("back after a retake");
        listener->heard.clear();
        open(screenShaped);
        ASSERT_TRUE(tester.tap(text("重拍")));
        env.advance(ui::kTransitionDuration);
        ASSERT_TRUE(ImagePicker::shown());
        EXPECT_EQ(ImagePicker::shown()->sourceType, device::ImagePickerSourceType::Camera);
        ImagePicker::shown()->pick(testsupport::blockPicture(30, 40, 10));
        env.advance(ui::kTransitionDuration);
        // The retaken picture is held until the viewer is left, then reported as its 480 × 640
        // size.
        EXPECT_TRUE(listener->heard.empty()) << "a retake reports nothing until the viewer is left";
        ASSERT_TRUE(tester.back()) << tester.lastError();
        EXPECT_EQ(listener->heard, std::vector<std::string>{"changePhoto 480x640 ViewController"});
    }
}

TEST_F(KMImageViewerViewControllerTest, ARetakeWithoutCameraAccessShowsTheSystemAlertInstead) {
    struct Case { const char* name; CameraAuthorizationStatus status; bool camera; bool alert; bool picker; };
    // Denied and restricted access show the one-button alert and no picker. When access has not
    // been asked for yet, the picker opens. With no camera, nothing is shown.
    const Case cases[] = {
        {"denied", CameraAuthorizationStatus::Denied, true, true, false},
        {"restricted", CameraAuthorizationStatus::Restricted, true, true, false},
        {"not asked yet", CameraAuthorizationStatus::NotDetermined, true, false, true},
        {"no camera", CameraAuthorizationStatus::Authorized, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePicker::setCameraAuthorizationStatus(c.status);
        ImagePicker::setSourceTypeAvailable(device::ImagePickerSourceType::Camera, c.camera);
        auto viewer = open(screenShaped);
        ASSERT_TRUE(tester.tap(text("重拍")));
        env.advance(ui::kTransitionDuration);
        const auto alerts = ui::AlertController::visibleAlerts();
        ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(alerts.front()->title(), "提示");
            EXPECT_EQ(alerts.front()->message(), KMCameraPermission::kDeniedMessage);
            EXPECT_EQ(alerts.front()->numberOfButtons(), 1u);
            ASSERT_TRUE(tester.pressAlertButton("确定"));
            EXPECT_TRUE(ui::AlertController::visibleAlerts().empty());
        }
        EXPECT_EQ(viewer->presentedViewController() != nullptr, c.picker);
        if (c.picker) {
            // The open picker is dismissed before the pop, so the next case starts with nothing
            // presented.
            viewer->dismissViewController(false);
        }
        navigation->popViewController(false);
        env.advance(ui::kTransitionDuration);
    }
}

TEST_F(KMImageViewerViewControllerTest, TheBarExistsOnlyWhenAskedForBeforeTheViewIsBuilt) {
    auto viewer = open(screenShaped, false);
    EXPECT_FALSE(tester.has(text("重拍")));
    EXPECT_FALSE(tester.has(text("删除")));
    // Whether the bar exists is fixed when the view is built, so asking for it now adds no
    // buttons. A null image also leaves the held image in place.
    viewer->setImage(nullptr, true);
    env.advance(ui::kTransitionDuration);
    EXPECT_FALSE(tester.has(text("重拍")));
    EXPECT_EQ(viewer->image, screenShaped) << "a null image keeps the one held";
}

TEST_F(KMImageViewerViewControllerTest, APhotoByURLShowsASpinnerUntilItLoadsOrFails) {
    const auto transport = net::FakeTransport::install();
    const std::string png = testsupport::pngOf(*testsupport::blockPicture(100, 400, 50));
    struct Case { const char* name; bool loads; };
    const Case cases[] = {{"loads", true}, {"fails", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->heard.clear();
        const std::string url = fmt::format("https://img.example.cn/{}.png", c.name);
        auto viewer = KMImageViewerViewController::create();
        viewer->setPhoto(url, false);
        viewer->setDelegate(listener);
        navigation->pushViewController(viewer, true);
        env.advance(ui::kTransitionDuration);
        EXPECT_TRUE(viewer->activityView->isAnimating());
        // While the photo loads, gestures on the background are off, so it cannot be zoomed or
        // turned.
        EXPECT_FALSE(viewer->backgroundView->userInteractionEnabled) << "no zoom or turn while loading";

        settleLoads();
        // Exactly one request goes out per viewer, and it is answered with the PNG or failed.
        ASSERT_EQ(transport->openCount(fmt::format("{}.png", c.name)), 1u);
        if (c.loads) {
            transport->answerRaw(fmt::format("{}.png", c.name), png);
        } else {
            transport->fail(fmt::format("{}.png", c.name));
        }
        settleLoads();
        EXPECT_FALSE(viewer->activityView->isAnimating());
        EXPECT_TRUE(viewer->backgroundView->userInteractionEnabled);
        EXPECT_EQ(viewer->image != nullptr, c.loads);
        if (c.loads) {
            // The loaded 100 × 400 picture fits at the same banded frame as the 100 × 400 photo in
            // the fitting test.
            EXPECT_TRUE(kmuitest::rectNear(viewer->scrollView->frame(), {97, 0, 126, 504}));
        }

        ASSERT_TRUE(tester.back());
        env.advance(ui::kTransitionDuration);
        // After a failed load no image is held, and leaving reports nothing.
        EXPECT_EQ(listener->heard.size(), c.loads ? 1u : 0u) << "without a photo nothing is reported";
    }
}

}  // namespace
