/*
 * Tests the image cropper view. It fits a photo to its width and dims everything outside a centred
 * 3 : 2 window. When cropping finishes, it produces the part of the photo that the window shows
 * after pinch, drag and rotate gestures. Test photos are made of 40-pixel blocks, so each pixel of
 * the result can be traced to the photo block it came from, or to no photo at all. The tests also
 * check the order in which the mask draws. They check that rotation state belongs to each cropper
 * and is reset when a turn ends or is cancelled. They check that a photo without size crops to
 * nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/ImageCropperView.h"
#include "platform/harness/Tester.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/Pictures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using harness::accessibility;
using testsupport::Block;
using testsupport::blockAt;

// The crop view 320 × 480 showing a photo of 320 × 480 pixels in 40-pixel blocks, so that one
// point of the fitted photo is one pixel and the window (320 × 213.33) starts at y 133.33.
class ImageCropperViewTest : public ::testing::Test {
protected:
    // Adds a 320 × 480 cropper at x holding the given photo, named so that gestures can find it by
    // accessibility identifier.
    std::shared_ptr<ImageCropperView> addCropper(const char* name, const ui::ImagePtr& photo, double x = 0) {
        auto cropper = ImageCropperView::create({x, 0, 320, 480});
        cropper->accessibilityIdentifier = name;
        cropper->setImage(photo);
        screen.top()->addSubview(cropper);
        return cropper;
    }
    // Returns the cropper's first rotation recognizer, or null if it has none, so that a turn can
    // be driven step by step.
    static std::shared_ptr<ui::RotationGestureRecognizer> rotationOf(ImageCropperView& cropper) {
        for (const auto& recognizer : ui::gestureRecognizers(cropper)) {
            if (auto rotation = std::dynamic_pointer_cast<ui::RotationGestureRecognizer>(recognizer)) return rotation;
        }
        return nullptr;
    }

    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();
    harness::Tester tester;
};

TEST_F(ImageCropperViewTest, ThePhotoFillsTheWidthUnderACentred3To2Window) {
    // A 640 × 960 photo in 80-pixel blocks, fitted to 320 points wide, shows at half size, 320 ×
    // 480.
    auto cropper = addCropper("cropper", testsupport::blockPicture(640, 960, 80));
    EXPECT_EQ(cropper->originalImageViewSize, (ui::Size{320, 480}));
    EXPECT_TRUE(kmuitest::rectNear(cropper->imageView()->frame(), {0, 0, 320, 480}));

    const auto mask = cropper->maskView();
    // The window is 320 / 1.5 = 213.33 high and starts (480 − 213.33) / 2 = 133.33 down.
    EXPECT_TRUE(kmuitest::rectNear(mask->cropRect, {0, (480 - 320 / 1.5) / 2, 320, 320 / 1.5}));
    EXPECT_FALSE(mask->userInteractionEnabled);
    // Drawn in this order: a translucent fill over the view, a 2-point frame, then the window
    // cleared so the photo shows through undimmed.
    const auto ops = mask->render().ops();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, ui::CanvasOp::Kind::FillRect);
    EXPECT_EQ(ops[0].color, ui::Color::white(0, 0.6));
    EXPECT_EQ(ops[1].kind, ui::CanvasOp::Kind::StrokeRect);
    EXPECT_EQ(ops[1].lineWidth, 2);
    EXPECT_EQ(ops[2].kind, ui::CanvasOp::Kind::ClearRect);
    EXPECT_EQ(ops[2].rect, mask->cropRect);
}

TEST_F(ImageCropperViewTest, TheResultIsWhatTheWindowShows) {
    struct Probe { int x; int y; std::optional<Block> expected; };
    struct Case {
        const char* name;
        bool portraitPhoto;   // stored turned, with orientation right, as a camera held upright takes it
        std::function<bool(harness::Tester&)> gesture;
        int width;
        int height;
        std::vector<Probe> probes;
    };
    // Untouched, the result is the window's 320 × 213.33 points at one pixel each, rounded to 214
    // rows. Pixel (20, 20) lies at photo (20, 153.33), block column 0 and row 3; pixel (300, 200)
    // lies at (300, 333.33), block 7, 8.
    const Case cases[] = {
        {"untouched", false, [](harness::Tester&) { return true; }, 320, 214,
         {{20, 20, Block{0, 3}}, {300, 200, Block{7, 8}}}},
        {"portrait photo shown and cropped upright", true, [](harness::Tester&) { return true; }, 320, 214,
         {{20, 20, Block{0, 3}}, {300, 200, Block{7, 8}}}},
        // Zoom 2 about the middle: half the points, from the middle half of the window.
        {"zoomed twice", false, [](harness::Tester& t) { return t.pinch(accessibility("cropper"), {1, 2}); }, 160, 107,
         {{10, 10, Block{2, 4}}, {150, 100, Block{5, 7}}}},
        // Moved 100 to the right: the window's left 100 points show no photo.
        {"moved right", false, [](harness::Tester& t) { return t.drag(accessibility("cropper"), {100, 0}); }, 320, 214,
         {{50, 100, std::nullopt}, {150, 100, Block{1, 5}}}},
        // A quarter turn clockwise: the photo's bottom left comes to the top left of the window.
        {"turned a quarter", false, [](harness::Tester& t) { return t.rotate(accessibility("cropper"), {0, M_PI / 2}); },
         320, 214, {{20, 20, Block{1, 9}}, {300, 200, Block{6, 2}}}},
        // An extreme pinch out asks for 32000 points; the result keeps 3 : 2 at the photo's 480.
        {"pinched far out", false, [](harness::Tester& t) { return t.pinch(accessibility("cropper"), {1, 0.01}); },
         480, 320, {{5, 5, std::nullopt}, {475, 315, std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cropper = addCropper("cropper", testsupport::blockPicture(320, 480, 40, c.portraitPhoto));
        // A gesture that cannot be performed fails the case with the tester's reason.
        ASSERT_TRUE(c.gesture(tester)) << tester.lastError();
        cropper->finishCropping();
        const auto result = cropper->croppedImage;
        ASSERT_TRUE(result);
        EXPECT_EQ(result->pixelWidth(), c.width);
        EXPECT_EQ(result->pixelHeight(), c.height);
        // Scale 1, so the pixel sizes checked above are point sizes too.
        EXPECT_EQ(result->scale(), 1);
        // At zoom 2 the window covers 160 × 106.67 photo pixels around the middle (160, 240),
        // starting at (80, 186.67), so probe (10, 10) lands at (90, 196.67), block 2, 4. Moved 100
        // right, probe (150, 100) lands at photo (50, 233.33), block 1, 5.
        for (const auto& probe : c.probes) {
            const auto shown = blockAt(*result, probe.x, probe.y);
            EXPECT_EQ(shown, probe.expected) << "at " << probe.x << "," << probe.y << ": " << testsupport::describe(shown);
        }
        // Removed so that the next case's lookup of "cropper" finds only the new view.
        cropper->removeFromSuperview();
    }
}

TEST_F(ImageCropperViewTest, AnEndedOrCancelledTurnLeavesNothingForTheNextOne) {
    auto cropper = addCropper("cropper", testsupport::blockPicture(320, 480, 40));
    auto rotation = rotationOf(*cropper);
    ASSERT_TRUE(rotation);
    ASSERT_TRUE(rotation->canBegin({160, 240}, 2));
    rotation->began(0.3);
    // The cancelled turn leaves its 0.3 applied, and the next turn's 0.2 is added in full, giving
    // 0.5, so the cancelled turn's last value is not subtracted. A turn reporting 0.1 then 0.4
    // adds 0.4 in all, giving 0.9, because each report adds only its change from the one before.
    rotation->cancel();
    ASSERT_TRUE(tester.rotate(accessibility("cropper"), {0.2}));
    EXPECT_NEAR(cropper->imageView()->transform().rotationAngle(), 0.5, 1e-9);
    ASSERT_TRUE(tester.rotate(accessibility("cropper"), {0.1, 0.4}));
    EXPECT_NEAR(cropper->imageView()->transform().rotationAngle(), 0.9, 1e-9);
}

TEST_F(ImageCropperViewTest, EachCropViewKeepsItsOwnGestureState) {
    auto first = addCropper("first", testsupport::blockPicture(320, 480, 40));
    auto rotation = rotationOf(*first);
    ASSERT_TRUE(rotation->canBegin({160, 240}, 2));
    rotation->began(0.4);   // still turning

    auto second = ImageCropperView::create({0, 0, 320, 480});
    second->accessibilityIdentifier = "second";
    second->setImage(testsupport::blockPicture(320, 480, 40));
    screen.top()->addSubview(second);
    // The second cropper's 0.1 turn is not measured against the first cropper's unfinished 0.4:
    // each cropper keeps its own last reported angle.
    ASSERT_TRUE(tester.rotate(accessibility("second"), {0.1}));
    EXPECT_NEAR(second->imageView()->transform().rotationAngle(), 0.1, 1e-9);
    EXPECT_NEAR(first->imageView()->transform().rotationAngle(), 0.4, 1e-9);
}

TEST_F(ImageCropperViewTest, APhotoWithoutSizeShowsNothingAndCropsToNothing) {
    // A 0 × 0 photo gives a fitted size of 0 × 0 and no result; a null photo also crops to
    // nothing.
    auto cropper = addCropper("cropper", ui::Image::withColor(ui::Color::redColor(), {0, 0}));
    EXPECT_EQ(cropper->originalImageViewSize, (ui::Size{0, 0}));
    cropper->finishCropping();
    EXPECT_EQ(cropper->croppedImage, nullptr);

    cropper->setImage(nullptr);
    cropper->finishCropping();
    EXPECT_EQ(cropper->croppedImage, nullptr);
}

}  // namespace
