/*
 * Draws small view trees to bitmaps with ui::Renderer and checks single pixels or whole regions.
 * It covers frames and scale, hiding and alpha, clipping, corner radius, borders, shadows and
 * transforms, label and attributed text, button title colours, image content modes, orientations
 * and stretch caps. It also covers named images and PNG files, canvas drawing, switches and page
 * dots, cell accessories, text fields and refused scales. Most cases rebuild root, add views with
 * add, call draw and probe in point coordinates through the Pixels.h helpers; because the root is
 * transparent, any inked pixel was drawn by the views under test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/base/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "tests/support/Pixels.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using testsupport::anyPixel;
using testsupport::anyPixelOutside;
using testsupport::inked;
using testsupport::pixelAtPoint;
using testsupport::Rgba;
using ui::Color;
using ui::Rect;

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
// Value-initialised, so every channel is zero: the value of a pixel nothing was drawn on.
const Rgba kClear{};

// A small view tree drawn to pixels. The root is transparent, so anything inked was drawn.
class RendererTest : public ::testing::Test {
protected:
    // Makes a T, sets its frame and background, and adds it to parent, or to root when parent is
    // null. The background defaults to clear, so a view inks nothing by itself.
    template <class T = ui::View>
    std::shared_ptr<T> add(const Rect& frame, const Color& background = Color::clearColor(),
                           const std::shared_ptr<ui::View>& parent = nullptr) {
        auto view = ui::make<T>();
        view->setFrame(frame);
        view->setBackgroundColor(background);
        (parent ? parent : root)->addSubview(view);
        return view;
    }

    // On a null image, the failed EXPECT is reported and a one-colour clear image is returned
    // instead, so later pixel probes still have an image to read.
    ui::ImagePtr draw(double scale = 1) {
        auto image = ui::Renderer::drawView(*root, scale);
        EXPECT_NE(image, nullptr);
        return image ? image : ui::Image::withColor(Color::clearColor());
    }

    testsupport::TaskEnvironment env;
    // A 40 × 40 root; tests that need another size either set its frame or replace root.
    std::shared_ptr<ui::View> root = [] {
        auto view = ui::make<ui::View>();
        view->setFrame({0, 0, 40, 40});
        return view;
    }();
};

// 2 × 1 points at scale 2 (4 × 2 pixels): red on the left, blue on the right.
ui::ImagePtr redBlue(ui::ImageOrientation orientation = ui::ImageOrientation::Up) {
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Each pixel is RGBA. Columns 0–1 are red and columns 2–3 are blue, so at scale 2 the
            // left point is red and the right point is blue.
            pixels.insert(pixels.end(), {column < 2 ? std::uint8_t(255) : std::uint8_t(0), 0,
                                         column < 2 ? std::uint8_t(0) : std::uint8_t(255), 255});
        }
    }
    return ui::Image::withPixels(4, 2, pixels, 2, orientation);
}

// Each colour channel must be within 59 of the reference, and alpha is ignored, which allows for
// anti-aliased edges. For example, (200, 30, 10) against red (255, 0, 0) differs by 55, 30 and 10,
// so it matches.
bool sameHue(const Rgba& p, const Rgba& colour) {
    return std::abs(p.r - colour.r) < 60 && std::abs(p.g - colour.g) < 60 && std::abs(p.b - colour.b) < 60;
}

TEST_F(RendererTest, AColouredViewCoversExactlyItsFrameAtEachScale) {
    struct Case {
        const char* name;
        double scale;
        Color color;
        Rgba expected;
    };
    const Case cases[] = {
        {"opaque at 1", 1, Color::redColor(), kRed},
        {"opaque at 2", 2, Color::redColor(), kRed},
        {"half alpha at 2", 2, Color::blueColor().withAlpha(0.5), Rgba{0, 0, 255, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 40, 30});
        const Rect frame{10, 5, 20, 10};
        add(frame, c.color);
        const auto image = draw(c.scale);
        // The pixel size is the point size times the scale, for example 40 × 2 = 80 wide and 30 ×
        // 2 = 60 high.
        ASSERT_EQ(image->pixelWidth(), 40 * c.scale);
        ASSERT_EQ(image->pixelHeight(), 30 * c.scale);
        // Every pixel in the frame must be within 1 per channel of the expected colour, with no
        // soft edges at either scale.
        EXPECT_FALSE(anyPixel(*image, frame, [&](const Rgba& p) { return !p.near(c.expected, 1); }))
            << "every pixel of the frame has the colour";
        EXPECT_FALSE(anyPixelOutside(*image, frame, inked)) << "nothing outside the frame";
    }
}

TEST_F(RendererTest, HiddenAndInvisibleViewsLeaveNothing) {
    struct Case {
        const char* name;
        bool hidden;
        double alpha;
        bool parentHidden;
        bool inked;
    };
    const Case cases[] = {
        {"shown", false, 1, false, true},
        {"hidden", true, 1, false, false},
        {"zero alpha", false, 0, false, false},
        {"alpha below a hundredth", false, 0.005, false, false},
        {"inside a hidden parent", false, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 40, 40});
        // The parent is clear, so only the red view and its green child could ink anything.
        auto parent = add({0, 0, 40, 40});
        parent->hidden = c.parentHidden;
        auto view = add({5, 5, 30, 30}, Color::redColor(), parent);
        view->hidden = c.hidden;
        view->setAlpha(c.alpha);
        // A green child inside the view, so that inked pixels would also show if children were
        // drawn while the view itself is not.
        add({10, 10, 10, 10}, Color::greenColor(), view);
        EXPECT_EQ(anyPixel(*draw(2), root->bounds(), inked), c.inked);
    }
}

TEST_F(RendererTest, AViewsAlphaAppliesToItsWholeSubtreeAtOnce) {
    auto parent = add({0, 0, 40, 40}, Color::redColor());
    // If the child were blended over its half-transparent parent on its own, the overlap would
    // reach about 191 alpha (0.5 + 0.5 × 0.5). Drawing the subtree as one group keeps both halves
    // at 128.
    parent->setAlpha(0.5);
    add({0, 0, 20, 40}, Color::redColor(), parent);
    const auto image = draw();
    EXPECT_TRUE(pixelAtPoint(*image, 10, 20).near({255, 0, 0, 128}, 1))
        << "a child over its parent is not blended twice: " << pixelAtPoint(*image, 10, 20);
    EXPECT_TRUE(pixelAtPoint(*image, 30, 20).near({255, 0, 0, 128}, 1)) << pixelAtPoint(*image, 30, 20);
}

TEST_F(RendererTest, ClippingKeepsSubviewsInsideTheirSuperview) {
    for (const bool clips : {true, false}) {
        SCOPED_TRACE(clips ? "clips" : "does not clip");
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 40, 40});
        const Rect frame{10, 10, 20, 20};
        auto parent = add(frame);
        parent->setClipsToBounds(clips);
        // The child, placed from −10 to 30 inside the parent, covers the whole root. With clipping
        // it is cut to the parent's 10–30 square; the point (15, 15) is blue either way.
        add({-10, -10, 40, 40}, Color::blueColor(), parent);
        const auto image = draw(2);
        EXPECT_EQ(pixelAtPoint(*image, 15, 15), kBlue);
        EXPECT_EQ(anyPixelOutside(*image, frame, inked), !clips);
    }
}

TEST_F(RendererTest, CornerRadiusLeavesTheCornersTransparent) {
    struct Case {
        const char* name;
        bool clips;
        Rgba corner;
    };
    // A blue child fills the red rounded view: it is cut to the rounded shape only when the
    // view clips; the view's own background is always rounded.
    const Case cases[] = {{"clipping", true, kClear}, {"not clipping", false, kBlue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 40, 40});
        auto view = add({0, 0, 40, 40}, Color::redColor());
        view->layer.cornerRadius = 10;
        view->setClipsToBounds(c.clips);
        add({0, 0, 40, 40}, Color::blueColor(), view);
        const auto image = draw(2);
        // The points (0.5, 0.5) and (39.5, 39.5) lie outside the radius-10 arcs; (20, 0.5) is on
        // the straight top edge, where the child shows.
        EXPECT_EQ(pixelAtPoint(*image, 0.5, 0.5), c.corner);
        EXPECT_EQ(pixelAtPoint(*image, 39.5, 39.5), c.corner);
        EXPECT_EQ(pixelAtPoint(*image, 20, 0.5), kBlue) << "the edge between the corners";
    }
    // With no child, the red background alone still leaves its corners clear.
    root = ui::make<ui::View>();
    root->setFrame({0, 0, 40, 40});
    add({0, 0, 40, 40}, Color::redColor())->layer.cornerRadius = 10;
    const auto image = draw(2);
    EXPECT_EQ(pixelAtPoint(*image, 0.5, 0.5), kClear) << "the background alone is rounded";
    EXPECT_EQ(pixelAtPoint(*image, 20, 20), kRed);
}

TEST_F(RendererTest, ABorderIsDrawnInsideTheEdgeOverTheSubviews) {
    auto view = add({0, 0, 40, 40}, Color::whiteColor());
    view->layer.borderWidth = 4;
    view->layer.borderColor = Color::greenColor();
    add({0, 0, 40, 40}, Color::blueColor(), view);
    const auto image = draw(2);
    // The probes at x = 1 and 38.5, and at y = 0.5 and 39, all lie within 4 points of the edges,
    // so they land on the border drawn over the blue child.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{1, 20}, {38.5, 20}, {20, 0.5}, {20, 39}}) {
        EXPECT_EQ(pixelAtPoint(*image, x, y), kGreen) << x << "," << y;
    }
    // At x = 4.5, just past the 4-point border, the child shows.
    EXPECT_EQ(pixelAtPoint(*image, 4.5, 20), kBlue) << "just inside the border";
    EXPECT_FALSE(anyPixelOutside(*image, {0, 0, 40, 40}, inked));
}

TEST_F(RendererTest, AShadowFallsOutsideTheViewByItsOffset) {
    for (const double opacity : {0.0, 1.0}) {
        SCOPED_TRACE(opacity);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 40, 40});
        auto view = add({10, 10, 20, 20}, Color::whiteColor());
        view->layer.shadowOpacity = opacity;
        view->layer.shadowOffset = {0, 6};
        view->layer.shadowRadius = 2;
        const auto image = draw(2);
        // The view ends at y 30. The shadow is pushed 6 points down and blurred by 2, so the point
        // at y 33 lies in it only when the opacity is above zero.
        const Rgba below = pixelAtPoint(*image, 20, 33);
        EXPECT_EQ(below.a > 100 && below.r < 50, opacity > 0) << below;
        EXPECT_EQ(pixelAtPoint(*image, 20, 20), (Rgba{255, 255, 255, 255})) << "under the view, not over it";
        // y 5 is above the view, on the side away from the offset, and stays untouched.
        EXPECT_EQ(pixelAtPoint(*image, 20, 5), kClear) << "nothing on the side away from the offset";
    }
}

TEST_F(RendererTest, ARotatedViewTurnsAboutItsCentre) {
    struct Case {
        const char* name;
        double angle;
        bool tall;
    };
    const Case cases[] = {{"upright", 0, false}, {"quarter turn", std::numbers::pi / 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 40, 40});
        // The bar is 30 × 6 and centred on (20, 20). A quarter turn about that centre makes it 6 ×
        // 30, covering (20, 8) but no longer (8, 20).
        auto bar = add({5, 17, 30, 6}, Color::redColor());   // a wide bar through the middle
        bar->setTransform(ui::AffineTransform::rotation(c.angle));
        const auto image = draw(2);
        EXPECT_EQ(pixelAtPoint(*image, 20, 20), kRed);
        EXPECT_EQ(pixelAtPoint(*image, 20, 8) == kRed, c.tall) << "above the centre";
        EXPECT_EQ(pixelAtPoint(*image, 8, 20) == kRed, !c.tall) << "left of the centre";
    }
}

TEST_F(RendererTest, ALabelsTextStaysInsideItsFrame) {
    struct Case {
        const char* name;
        const char* text;
        int lines;
        ui::LineBreakMode mode;
        ui::TextAlignment alignment;
    };
    const Case cases[] = {
        {"one line cut at the tail", "洗车服务预约下单付款", 1, ui::LineBreakMode::TruncateTail, ui::TextAlignment::Left},
        {"wrapped, more than fits", "洗车服务预约下单付款洗车服务预约下单付款洗车服务", 0, ui::LineBreakMode::WordWrap,
         ui::TextAlignment::Center},
        {"one clipped line, right-aligned", "Wash the car inside and out", 1, ui::LineBreakMode::Clip,
         ui::TextAlignment::Right},
        {"two lines cut in the middle", "Wash the car inside and out, then wax it", 2,
         ui::LineBreakMode::TruncateMiddle, ui::TextAlignment::Left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 100, 60});
        // A 60 × 30 frame with room on every side, so any text that spills out would ink pixels
        // outside it.
        const Rect frame{20, 15, 60, 30};
        auto label = add<ui::Label>(frame);
        label->setText(c.text);
        label->numberOfLines = c.lines;
        label->lineBreakMode = c.mode;
        label->textAlignment = c.alignment;
        for (const double scale : {1.0, 2.0}) {
            const auto image = draw(scale);
            // Each mode must draw some text and keep every ink inside the frame at both scales.
            EXPECT_TRUE(anyPixel(*image, frame, inked)) << "scale " << scale;
            EXPECT_FALSE(anyPixelOutside(*image, frame, inked)) << "scale " << scale;
        }
    }
}

TEST_F(RendererTest, LabelTextIsAlignedInItsFrame) {
    struct Case {
        ui::TextAlignment alignment;
        bool leftHalf;
        bool rightHalf;
    };
    const Case cases[] = {
        {ui::TextAlignment::Left, true, false},
        {ui::TextAlignment::Right, false, true},
    };
    for (const auto& c : cases) {
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 100, 20});
        auto label = add<ui::Label>({0, 0, 100, 20});
        // Two letters take much less than half of the 100-point width, so left-aligned text stays
        // in the left half and right-aligned text in the right.
        label->setText("ab");
        label->textAlignment = c.alignment;
        const auto image = draw(2);
        EXPECT_EQ(anyPixel(*image, {0, 0, 50, 20}, inked), c.leftHalf);
        EXPECT_EQ(anyPixel(*image, {50, 0, 50, 20}, inked), c.rightHalf);
    }
}

TEST_F(RendererTest, AttributedTextDrawsEachRangeInItsColourAndDecorations) {
    // "一二" in red, a gap, then "三四" in the label's blue, with or without a decoration.
    const auto drawText = [&](const ui::TextAttributes& decoration) {
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 200, 30});
        auto label = add<ui::Label>({0, 0, 200, 30});
        label->font = ui::Font::system(20);
        label->textColor = Color::blueColor();
        // "一二" sits at indices 0–1, eight spaces at 2–9 and "三四" at 10–11, which gives the ranges
        // (0, 2) and (10, 2) below.
        ui::AttributedString text("一二        三四");
        ui::TextAttributes red;
        red.color = Color::redColor();
        text.addAttributes(red, 0, 2);
        text.addAttributes(decoration, 10, 2);
        label->setAttributedText(text);
        return draw(2);
    };
    const auto plain = drawText({});
    const auto isRed = [](const Rgba& p) { return p.a > 128 && p.r > 200 && p.b < 60; };
    const auto isBlue = [](const Rgba& p) { return p.a > 128 && p.b > 200 && p.r < 60; };
    // At size 20 the red pair lies within x < 40 and the blue pair starts after x 60; the gap
    // keeps the two colours in separate regions.
    EXPECT_TRUE(anyPixel(*plain, {0, 0, 40, 30}, isRed));
    EXPECT_FALSE(anyPixel(*plain, {0, 0, 40, 30}, isBlue));
    EXPECT_TRUE(anyPixel(*plain, {60, 0, 140, 30}, isBlue));
    EXPECT_FALSE(anyPixel(*plain, {60, 0, 140, 30}, isRed));

    ui::TextAttributes underline;
    underline.underline = ui::UnderlineStyle::Single;
    ui::TextAttributes strikethrough;
    strikethrough.strikethrough = ui::UnderlineStyle::Single;
    ui::TextAttributes bigger;
    bigger.font = ui::Font::system(26);
    for (const auto& [name, decoration] : {std::pair{"underlined", underline}, std::pair{"struck through", strikethrough},
                                           std::pair{"in a bigger font", bigger}}) {
        SCOPED_TRACE(name);
        const auto decorated = drawText(decoration);
        // Any of the three decorations on the blue pair must change the pixels compared with the
        // plain drawing.
        EXPECT_NE(decorated->pixels(), plain->pixels());
    }
}

TEST_F(RendererTest, AButtonsTitleTakesTheColourOfItsState) {
    struct Case {
        const char* name;
        bool highlighted;
        bool enabled;
        Rgba colour;
    };
    const Case cases[] = {
        {"normal", false, true, kBlue},
        {"highlighted", true, true, kRed},
        {"disabled", false, false, kGreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 80, 40});
        auto button = add<ui::Button>({0, 0, 80, 40});
        button->setTitle("OK");
        button->setTitleColor(Color::blueColor());
        // The highlighted and disabled colours override the normal blue only in their own states.
        button->setTitleColor(Color::redColor(), ui::ControlState::Highlighted);
        button->setTitleColor(Color::greenColor(), ui::ControlState::Disabled);
        button->setHighlighted(c.highlighted);
        button->setEnabled(c.enabled);
        const auto image = draw(2);
        // The title must have strongly opaque pixels of the state's hue and no clearly visible
        // pixel of any other hue.
        EXPECT_TRUE(anyPixel(*image, root->bounds(), [&](const Rgba& p) { return p.a > 200 && sameHue(p, c.colour); }));
        EXPECT_FALSE(anyPixel(*image, root->bounds(), [&](const Rgba& p) { return p.a > 100 && !sameHue(p, c.colour); }));
    }
}

TEST_F(RendererTest, ABitmapImageIsPlacedByTheContentMode) {
    using ui::ContentMode;
    using ui::ImageOrientation;
    struct Case {
        const char* name;
        ContentMode mode;
        ImageOrientation orientation;
        std::vector<std::pair<ui::Point, Rgba>> expected;
    };
    // The picture is 2 × 1 points, red left and blue right, in a 40 × 40 view drawn at its own
    // scale, so that pixels at its natural size are copied, not blended.
    const Case cases[] = {
        {"scale to fill", ContentMode::ScaleToFill, ImageOrientation::Up, {{{5, 2}, kRed}, {{35, 38}, kBlue}}},
        {"aspect fit", ContentMode::ScaleAspectFit, ImageOrientation::Up,
         {{{5, 20}, kRed}, {{35, 20}, kBlue}, {{5, 5}, kClear}, {{35, 35}, kClear}}},
        {"aspect fill", ContentMode::ScaleAspectFill, ImageOrientation::Up, {{{5, 2}, kRed}, {{35, 38}, kBlue}}},
        {"centre", ContentMode::Center, ImageOrientation::Up,
         {{{19.25, 19.75}, kRed}, {{20.75, 20.25}, kBlue}, {{18.5, 20}, kClear}, {{21.5, 20}, kClear}}},
        {"top left", ContentMode::TopLeft, ImageOrientation::Up,
         {{{0.5, 0.5}, kRed}, {{1.5, 0.5}, kBlue}, {{3, 0.5}, kClear}, {{0.5, 1.5}, kClear}}},
        {"bottom right", ContentMode::BottomRight, ImageOrientation::Up,
         {{{38.5, 39.5}, kRed}, {{39.5, 39.5}, kBlue}, {{36, 39.5}, kClear}}},
        {"right", ContentMode::Right, ImageOrientation::Up, {{{38.5, 20}, kRed}, {{39.5, 20}, kBlue}, {{37, 20}, kClear}}},
        {"turned a quarter clockwise", ContentMode::ScaleToFill, ImageOrientation::Right,
         {{{20, 5}, kRed}, {{20, 35}, kBlue}}},
        {"turned a quarter anticlockwise", ContentMode::ScaleToFill, ImageOrientation::Left,
         {{{20, 5}, kBlue}, {{20, 35}, kRed}}},
        {"upside down", ContentMode::ScaleToFill, ImageOrientation::Down, {{{5, 20}, kBlue}, {{35, 20}, kRed}}},
        {"mirrored", ContentMode::ScaleToFill, ImageOrientation::UpMirrored, {{{5, 20}, kBlue}, {{35, 20}, kRed}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 40, 40});
        auto imageView = add<ui::ImageView>({0, 0, 40, 40});
        imageView->image = redBlue(c.orientation);
        imageView->contentMode = c.mode;
        const auto image = draw(2);
        for (const auto& [point, colour] : c.expected) {
            EXPECT_EQ(pixelAtPoint(*image, point.x, point.y), colour) << point.x << "," << point.y;
        }
    }
}

TEST_F(RendererTest, AStretchableImageKeepsItsCaps) {
    // 3 × 1 pixels: red, green, blue; one-point caps at each side.
    const std::vector<std::uint8_t> pixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    struct Case {
        const char* name;
        bool stretchable;
        Rgba nearLeftEdge;
    };
    const Case cases[] = {{"stretchable", true, kGreen}, {"plain", false, kRed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 40, 10});
        auto picture = ui::Image::withPixels(3, 1, pixels);
        // The insets give one-point caps on the left and right, as the comment above says.
        if (c.stretchable) picture = picture->stretchable({0, 1, 0, 1});
        add<ui::ImageView>({0, 0, 40, 10})->image = picture;
        // Stretched to 40 points, the caps stay 1 point of red and blue and the green middle spans
        // the 38 points between them, so x 2.5 is green. Plain scaling makes each pixel about 13.3
        // points wide, so x 2.5 is still red.
        const auto image = draw(1);
        EXPECT_EQ(pixelAtPoint(*image, 0.5, 5), kRed);
        EXPECT_EQ(pixelAtPoint(*image, 39.5, 5), kBlue);
        EXPECT_EQ(pixelAtPoint(*image, 2.5, 5), c.nearLeftEdge);
    }
}

TEST_F(RendererTest, ANamedImageShowsItsPNGOrElseABoxWithItsName) {
    // The registered size is 20 × 10 points. In a 40 × 40 view in centre mode the image covers
    // 10–30 by 15–25, which is the box region lightBox checks.
    ui::Image::registerNamed("wash_icon", {20, 10});
    ui::Image::registerNamed("../escape", {20, 10});
    const auto resources = env.home() / "resources";
    std::filesystem::create_directories(resources);
    // The bundle's resources are pointed at a fresh directory under the environment's home, where
    // a PNG can be written later.
    base::Bundle::main().resourceDirectory = resources.string();
    auto imageView = add<ui::ImageView>({0, 0, 40, 40});
    imageView->image = ui::Image::named("wash_icon");
    imageView->contentMode = ui::ContentMode::Center;
    const auto lightBox = [&] {
        const auto image = draw(2);
        // (11, 16) lies just inside the box's top-left corner and should show its light fill; the
        // name is looked for as darker pixels inside the box.
        const Rgba box = pixelAtPoint(*image, 11, 16);
        EXPECT_TRUE(anyPixel(*image, {12, 17, 16, 6}, [](const Rgba& p) { return p.r < 150; })) << "the name";
        EXPECT_FALSE(anyPixelOutside(*image, {10, 15, 20, 10}, inked)) << "the box has the image's size";
        return box.near({230, 230, 230, 255}, 12);
    };
    EXPECT_TRUE(lightBox()) << "without a PNG";

    // With the PNG written, the same named image draws it stretched over 20 × 10 points: x 12
    // falls in the red half (10–20) and x 28 in the blue half.
    ASSERT_TRUE(ui::Renderer::writePNG(*redBlue(), (resources / "wash_icon.png").string()));
    const auto image = draw(2);
    EXPECT_EQ(pixelAtPoint(*image, 12, 20), kRed) << "the PNG, stretched over the image's size";
    EXPECT_EQ(pixelAtPoint(*image, 28, 20), kBlue);

    // escape.png sits in the home directory, one level above resources; the "../escape" name must
    // not load it, so the box appears again.
    ASSERT_TRUE(ui::Renderer::writePNG(*redBlue(), (env.home() / "escape.png").string()));
    imageView->image = ui::Image::named("../escape");
    ASSERT_NE(imageView->image, nullptr);
    EXPECT_TRUE(lightBox()) << "a name is never a way out of the resources";
    EXPECT_FALSE(ui::Renderer::writePNG(*ui::Image::withColor(Color::redColor()), (resources / "red.png").string()))
        << "a one-colour image has no pixels to write";
}

// Draws a quarter or three quarters of a disc with canvas operations, and a clipped fill.
class SectorView : public ui::View {
public:
    bool clockwise = true;
    // A red sector of radius 15 about (20, 20), from angle 0 to π/2: clockwise that is the
    // lower-right quarter, and anticlockwise it is the other three quarters.
    void drawRect(ui::Canvas& canvas) override {
        canvas.setFillColor(Color::redColor());
        canvas.fillSector({20, 20}, 15, 0, std::numbers::pi / 2, clockwise);
        // The clip is saved and restored around the blue fill, so only the 0–10 by 36–40 strip is
        // blue and the later green line is not clipped.
        canvas.saveState();
        canvas.clipToRect({0, 36, 10, 4});
        canvas.setFillColor(Color::blueColor());
        canvas.fillRect({0, 30, 40, 10});
        canvas.restoreState();
        canvas.setStrokeColor(Color::greenColor());
        canvas.setLineWidth(2);
        // A 2-point line at y 1 covers y 0–2 from x 30 to 40.
        canvas.strokeLine({30, 1}, {40, 1});
    }
};

TEST_F(RendererTest, CanvasArcsFillsAndClipsAreDrawn) {
    struct Case {
        bool clockwise;
        Rgba lowerRight;
        Rgba upperLeft;
    };
    // Angles grow clockwise on screen: from 0 (right) to π/2 (down).
    const Case cases[] = {{true, kRed, kClear}, {false, kClear, kRed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clockwise ? "clockwise" : "anticlockwise");
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 40, 40});
        add<SectorView>({0, 0, 40, 40})->clockwise = c.clockwise;
        const auto image = draw(2);
        // (27, 27) and (13, 13) are about 9.9 from the centre, inside radius 15, one in each of
        // the two opposite quarters. (5, 38) and (20, 38) lie more than 15 away, so the sector
        // cannot reach them.
        EXPECT_EQ(pixelAtPoint(*image, 27, 27), c.lowerRight);
        EXPECT_EQ(pixelAtPoint(*image, 13, 13), c.upperLeft);
        EXPECT_EQ(pixelAtPoint(*image, 5, 38), kBlue) << "inside the clip";
        EXPECT_EQ(pixelAtPoint(*image, 20, 38), kClear) << "outside the clip";
        EXPECT_EQ(pixelAtPoint(*image, 35, 1), kGreen) << "the line after the clip was restored";
    }
}

TEST_F(RendererTest, ControlsShowTheirState) {
    root->setFrame({0, 0, 120, 40});
    // The on switch is 51 × 31 with its knob on the right, so x 10 shows the green track and x 38
    // shows the white knob.
    auto on = add<ui::Switch>({0, 0, 51, 31});
    on->setOn(true);
    on->onTintColor = Color::greenColor();
    // The off switch starts at x 60 with its knob on the left; x 73 is 13 points in.
    auto off = add<ui::Switch>({60, 0, 51, 31});
    auto dots = add<ui::PageControl>({0, 31, 48, 9});
    dots->setNumberOfPages(3);
    // Page 2 is the third of three dots, at x 40; the first dot is at x 8, on the middle line y
    // 35.5 of the 31–40 strip.
    dots->setCurrentPage(2);
    dots->currentPageIndicatorTintColor = Color::redColor();
    dots->pageIndicatorTintColor = Color::blueColor();
    const auto image = draw(2);
    EXPECT_EQ(pixelAtPoint(*image, 10, 15), kGreen) << "the on switch's track shows left of its knob";
    EXPECT_EQ(pixelAtPoint(*image, 38, 15), (Rgba{255, 255, 255, 255})) << "the knob at the right";
    EXPECT_EQ(pixelAtPoint(*image, 73, 15), (Rgba{255, 255, 255, 255})) << "the off switch's knob at the left";
    EXPECT_EQ(pixelAtPoint(*image, 8, 35.5), kBlue) << "first dot";
    EXPECT_EQ(pixelAtPoint(*image, 40, 35.5), kRed) << "current dot";
}

TEST_F(RendererTest, ACellShowsItsStandardAccessoryAtTheRight) {
    using Type = ui::TableViewCellAccessoryType;
    struct Case {
        const char* name;
        Type type;
        bool inked;
        bool blue;
    };
    const Case cases[] = {
        {"none", Type::None, false, false},
        {"disclosure", Type::DisclosureIndicator, true, false},
        {"check mark", Type::Checkmark, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 200, 44});
        auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
        cell->setFrame({0, 0, 200, 44});
        cell->setAccessoryType(c.type);
        root->addSubview(cell);
        const auto image = draw(2);
        // The accessory's expected place: 14 points wide and 15 from the right edge (200 − 15 − 14
        // = 171), from y 10 to 34.
        const Rect accessory{200 - 15 - 14, 10, 14, 24};
        // Opaque and not near-white in red or blue, which catches grey as well as coloured marks
        // but not a white background.
        const auto dark = [](const Rgba& p) { return p.a > 128 && (p.r < 230 || p.b < 230); };
        EXPECT_EQ(anyPixel(*image, accessory, dark), c.inked);
        // Only the check mark is expected in blue; the disclosure arrow inks dark but not blue.
        EXPECT_EQ(anyPixel(*image, accessory, [](const Rgba& p) { return p.a > 128 && p.b > 200 && p.r < 60; }), c.blue);
    }
}

TEST_F(RendererTest, ATextFieldShowsItsTextOrPlaceholderInOneCentredLine) {
    struct Case {
        const char* name;
        const char* text;
        bool secure;
        bool grey;
    };
    const Case cases[] = {
        {"placeholder", "", false, true},
        {"text", "13800000000", false, false},
        {"secure text", "p4ss", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root = ui::make<ui::View>();
        root->setFrame({0, 0, 200, 40});
        auto field = add<ui::TextField>({0, 0, 200, 40});
        // An empty text shows the placeholder in grey; any text, including the hidden characters
        // of secure entry, is drawn in the field's blue.
        field->placeholder = "请输入手机号码，我们会发送验证码给您";
        field->textColor = Color::blueColor();
        field->secureTextEntry = c.secure;
        field->setText(c.text);
        const auto image = draw(2);
        // Grey means all three channels are equal, which the blue text never gives.
        const auto grey = [](const Rgba& p) { return p.a > 128 && p.r == p.g && p.g == p.b; };
        const auto blue = [](const Rgba& p) { return p.a > 128 && p.b > 200 && p.r < 60; };
        EXPECT_EQ(anyPixel(*image, root->bounds(), grey), c.grey);
        EXPECT_EQ(anyPixel(*image, root->bounds(), blue), !c.grey);
        // The top and bottom 8 points of the 40-point field stay empty, even for the long
        // placeholder, so it fits on one line in the middle.
        EXPECT_FALSE(anyPixel(*image, {0, 0, 200, 8}, inked)) << "one line in the middle";
        EXPECT_FALSE(anyPixel(*image, {0, 32, 200, 8}, inked)) << "one line in the middle";
    }
}

TEST_F(RendererTest, NothingIsDrawnForAnEmptyViewOrAnUnusableScale) {
    // A zero, negative or huge scale gives no image.
    EXPECT_EQ(ui::Renderer::drawView(*root, 0), nullptr);
    EXPECT_EQ(ui::Renderer::drawView(*root, -1), nullptr);
    EXPECT_EQ(ui::Renderer::drawView(*root, 1e6), nullptr) << "too large to make";
    // A zero-width view also gives no image, even at a usable scale.
    root->setFrame({0, 0, 0, 10});
    EXPECT_EQ(ui::Renderer::drawView(*root, 2), nullptr);
}

}  // namespace
