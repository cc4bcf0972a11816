/*
 * Checks the progress indicator's drawing by turning each canvas operation into a line of text and
 * comparing the lists. The appearance's type picks one of three styles: a ring, a clipped pie, or
 * a filled pie for 2 and any other value. The centred percentage text can be moved or hidden, and
 * changes to progress or appearance request a redraw. Views without an appearance of their own
 * follow one shared appearance, whose scheme colour sets the derived colours.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "chat/LProgressView.h"
#include "platform/ui/Make.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using Kind = ui::CanvasOp::Kind;

// Angles are printed in degrees with one decimal so arcs compare exactly; −π/2 prints as -90.0.
std::string degrees(double radians) { return fmt::format("{:.1f}", radians * 180 / std::numbers::pi); }

std::string rect(const ui::Rect& r)
{
    return fmt::format("{},{} {}x{}", r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// One line per drawing operation with what this indicator's drawing fixes.
std::vector<std::string> drawing(const ui::Canvas& canvas)
{
    std::vector<std::string> lines;
    for (const auto& op : canvas.ops()) {
        const std::string alpha = fmt::format("a={}", op.color.alpha);
        switch (op.kind) {
        case Kind::FillEllipse: lines.push_back("FillEllipse " + rect(op.rect) + " " + alpha); break;
        case Kind::StrokeEllipse:
            lines.push_back("StrokeEllipse " + rect(op.rect) + " " + alpha + fmt::format(" w={}", op.lineWidth));
            break;
        case Kind::StrokeArc:
            lines.push_back(fmt::format("StrokeArc r={} {}..{} {} w={}{}", op.radius, degrees(op.startAngle),
                                        degrees(op.endAngle), alpha, op.lineWidth,
                                        op.lineCap == ui::LineCap::Round ? " round" : ""));
            break;
        case Kind::FillSector:
            lines.push_back(fmt::format("FillSector r={} {}..{} {}", op.radius, degrees(op.startAngle),
                                        degrees(op.endAngle), alpha));
            break;
        case Kind::ClipSector:
            lines.push_back(fmt::format("ClipSector r={} {}..{}", op.radius, degrees(op.startAngle), degrees(op.endAngle)));
            break;
        case Kind::Text:
            lines.push_back(fmt::format("Text {} {},{} {} size={}", op.text, op.rect.origin.x, op.rect.origin.y, alpha,
                                        op.font.pointSize));
            break;
        case Kind::SaveState: lines.push_back("Save"); break;
        case Kind::RestoreState: lines.push_back("Restore"); break;
        default: lines.push_back("other"); break;
        }
    }
    return lines;
}

class LProgressViewTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(LProgressViewTest, EachStyleDrawsItsShapesAndText)
{
    // 40 × 40: centre (20, 20); the text box starts at 20 + 3 − width / 2 and 20 − 6, the
    // default measurer giving 5 pt a character at size 10.
    struct Case { const char* name; std::int32_t type; float progress; std::vector<std::string> expected; };
    // End angles are −90 + 360 × progress: 0.457 gives 74.52, printed 74.5. The text "45%" is cut
    // to whole percent and is three characters, 15 wide, so x = 23 − 7.5 = 15.5. The ring's radius
    // is 20 − 2.5, half its 5-wide line.
    const Case cases[] = {
        {"ring at 0", 0, 0,
         {"StrokeArc r=17.5 0.0..360.0 a=0.1 w=5 round", "StrokeArc r=17.5 -90.0..-90.0 a=1 w=5 round",
          "Text 0% 18,14 a=1 size=10"}},
        {"ring at 0.457", 0, 0.457f,
         {"StrokeArc r=17.5 0.0..360.0 a=0.1 w=5 round", "StrokeArc r=17.5 -90.0..74.5 a=1 w=5 round",
          "Text 45% 15.5,14 a=1 size=10"}},
        {"ring at 1", 0, 1,
         {"StrokeArc r=17.5 0.0..360.0 a=0.1 w=5 round", "StrokeArc r=17.5 -90.0..270.0 a=1 w=5 round",
          "Text 100% 13,14 a=1 size=10"}},
        {"clipped pie at 0", 1, 0,
         {"FillEllipse 2,2 36x36 a=0.05", "StrokeEllipse 2,2 36x36 a=0.2 w=2", "Save", "ClipSector r=22 -90.0..-90.0",
          "FillEllipse 2,2 36x36 a=0.1", "StrokeEllipse 2,2 36x36 a=1 w=2", "Restore", "Text 0% 18,14 a=1 size=10"}},
        {"clipped pie at 0.457", 1, 0.457f,
         {"FillEllipse 2,2 36x36 a=0.05", "StrokeEllipse 2,2 36x36 a=0.2 w=2", "Save", "ClipSector r=22 -90.0..74.5",
          "FillEllipse 2,2 36x36 a=0.1", "StrokeEllipse 2,2 36x36 a=1 w=2", "Restore", "Text 45% 15.5,14 a=1 size=10"}},
        {"clipped pie at 1", 1, 1,
         {"FillEllipse 2,2 36x36 a=0.05", "StrokeEllipse 2,2 36x36 a=0.2 w=2", "Save", "ClipSector r=22 -90.0..270.0",
          "FillEllipse 2,2 36x36 a=0.1", "StrokeEllipse 2,2 36x36 a=1 w=2", "Restore", "Text 100% 13,14 a=1 size=10"}},
        {"filled pie at 0", 2, 0,
         {"FillEllipse 2,2 36x36 a=0.1", "StrokeEllipse 2,2 36x36 a=1 w=2", "FillSector r=15 -90.0..-90.0 a=1"}},
        {"filled pie at 0.457", 2, 0.457f,
         {"FillEllipse 2,2 36x36 a=0.1", "StrokeEllipse 2,2 36x36 a=1 w=2", "FillSector r=15 -90.0..74.5 a=1"}},
        {"any other type at 1", 7, 1,
         {"FillEllipse 2,2 36x36 a=0.1", "StrokeEllipse 2,2 36x36 a=1 w=2", "FillSector r=15 -90.0..270.0 a=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto appearance = std::make_shared<LProgressAppearance>();
        appearance->type = c.type;
        auto view = ui::make<LProgressView>();
        view->setProgressAppearance(appearance);
        view->setProgress(c.progress);
        // Each render records one full draw, so the list holds only this case's operations.
        EXPECT_EQ(drawing(view->render()), c.expected);
    }
}

TEST_F(LProgressViewTest, TheTextCanBeHiddenOrMoved)
{
    auto appearance = std::make_shared<LProgressAppearance>();
    appearance->percentageTextOffset = {2, -3};
    auto view = ui::make<LProgressView>();
    view->setProgressAppearance(appearance);
    view->setProgress(0.5f);
    // "50%" is 15 wide, so x = 20 + 3 − 7.5 + 2 = 17.5, and y = 14 − 3 = 11.
    EXPECT_EQ(drawing(view->render()).back(), "Text 50% 17.5,11 a=1 size=10");

    appearance->showPercentage = false;
    // rfind with position 0 tests whether a line starts with "Text".
    for (const auto& line : drawing(view->render())) EXPECT_EQ(line.rfind("Text", 0), std::string::npos) << line;
}

TEST_F(LProgressViewTest, ChangingProgressOrAppearanceAsksForARedraw)
{
    auto view = ui::make<LProgressView>();
    // A new view is 40 × 40 with progress 0, the size the drawing expectations above assume.
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 40, 40}));
    EXPECT_EQ(view->progress(), 0);
    view->render();
    // Rendering clears the redraw flag, so each setter's effect can be seen on its own.
    ASSERT_FALSE(view->needsDisplay());
    view->setProgress(0.3f);
    EXPECT_TRUE(view->needsDisplay());
    view->render();
    view->setProgressAppearance(std::make_shared<LProgressAppearance>());
    EXPECT_TRUE(view->needsDisplay());
}

TEST_F(LProgressViewTest, ViewsWithoutTheirOwnAppearanceFollowTheSharedOne)
{
    auto shared = LProgressAppearance::sharedProgressAppearance();
    EXPECT_EQ(shared, LProgressAppearance::sharedProgressAppearance());
    auto following = ui::make<LProgressView>();
    auto own = ui::make<LProgressView>();
    own->setProgressAppearance(std::make_shared<LProgressAppearance>());
    EXPECT_EQ(following->progressAppearance(), shared);

    // setSchemeColor ignores the given alpha: progress and text colours get alpha 1 and the
    // background 0.1.
    shared->setSchemeColor(ui::Color::rgba(1, 0, 0, 0.5));
    EXPECT_EQ(shared->progressTintColor, ui::Color::rgba(1, 0, 0, 1));
    EXPECT_EQ(shared->backgroundTintColor, ui::Color::rgba(1, 0, 0, 0.1));
    EXPECT_EQ(shared->percentageTextColor, ui::Color::rgba(1, 0, 0, 1));
    shared->percentageTextColor = ui::Color::blackColor();
    // Setting the text colour afterwards leaves the other derived colours unchanged.
    EXPECT_EQ(shared->progressTintColor, ui::Color::rgba(1, 0, 0, 1)) << "a derived colour can be set alone";
    shared->type = LProgressAppearance::FilledPie;

    // The following view picks up the shared appearance's later type and colour and ends on a red
    // filled sector; the view with its own appearance keeps the ring, whose last operation is the
    // white text.
    const auto followed = following->render().ops();
    ASSERT_FALSE(followed.empty());
    EXPECT_EQ(followed.back().kind, Kind::FillSector);
    EXPECT_EQ(followed.back().color, ui::Color::rgba(1, 0, 0, 1));
    const auto kept = own->render().ops();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().kind, Kind::Text);
    EXPECT_EQ(kept.back().color, ui::Color::whiteColor());
}

}  // namespace
