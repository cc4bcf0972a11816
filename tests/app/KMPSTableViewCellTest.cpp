/*
 * Checks KMPSTableViewCell's layout and colours through its public parts. The first test lays the
 * cell out at two widths and compares each subview's frame. Only the arrow's x and the underline's
 * width follow the width, while the icon and title stay put. It also checks the arrow's image and
 * content mode, the underline's separator colour, and that all four parts sit in the content view.
 * The second test shows a background colour reaching the icon and title but not the underline.
 */
#include "app/KMPSTableViewCell.h"

#include <gtest/gtest.h>

#include "KMUIKit/UIColorKMKit.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/support/TaskEnvironment.h"

namespace {

TEST(KMPSTableViewCellTest, EveryLayoutPassPlacesIconTitleArrowAndUnderlineByTheCellsWidth) {
    testsupport::TaskEnvironment env;
    auto cell = KMPSTableViewCell::create("cell");
    // Two widths separate fixed frames from width-bound ones: the arrow starts at x 216 for 256
    // and at x 260 for 300.
    for (const double width : {256.0, 300.0}) {
        SCOPED_TRACE(width);
        cell->setFrame(ui::Rect{0, 0, width, 40});
        cell->layoutSubviews();
        EXPECT_EQ(cell->serviceImage->frame(), (ui::Rect{15, 10, 20, 20}));
        EXPECT_EQ(cell->serviceTitleLabel->frame(), (ui::Rect{45, 5, 150, 30}));
        // The arrow keeps a 40-point slot flush with the right edge.
        EXPECT_EQ(cell->arrowImage->frame(), (ui::Rect{width - 40, 12, 40, 18}));
        EXPECT_EQ(cell->underLine->frame(), (ui::Rect{0, 39, width, 0.5}));
    }
    EXPECT_EQ(cell->arrowImage->image->name(), "IconArrow");
    EXPECT_EQ(cell->arrowImage->contentMode, ui::ContentMode::Center);
    EXPECT_EQ(cell->underLine->backgroundColor(), KMKit::tableSeparateColor());
    for (const std::shared_ptr<ui::View>& part : std::vector<std::shared_ptr<ui::View>>{
             cell->serviceImage, cell->serviceTitleLabel, cell->arrowImage, cell->underLine})
        EXPECT_EQ(part->superview(), cell->contentView());
}

TEST(KMPSTableViewCellTest, TheBackgroundColourReachesTheIconAndTheTitle) {
    testsupport::TaskEnvironment env;
    auto cell = KMPSTableViewCell::create("cell");
    const auto colour = ui::Color::rgba(0.2, 0.4, 0.6, 0.5);
    cell->setBackgroundColor(colour);
    EXPECT_EQ(cell->backgroundColor(), colour);
    EXPECT_EQ(cell->serviceImage->backgroundColor(), colour);
    EXPECT_EQ(cell->serviceTitleLabel->backgroundColor(), colour);
    // The underline keeps its separator colour whatever the cell's background.
    EXPECT_NE(cell->underLine->backgroundColor(), colour);
}

}  // namespace
