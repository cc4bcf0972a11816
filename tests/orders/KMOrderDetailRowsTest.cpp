/*
 * Checks the rows of the order detail table by their frames, text and drawing: the numbered mark
 * that links the states, the state row with its right-aligned action buttons, the place and remark
 * row, and the photo row with its placeholder. Drawing is compared as text, one line per canvas
 * operation, with rects printed in {:g} form and the mark's white and green named. The fixture
 * supplies a task environment and an installed fake transport; the photo row's download goes
 * through that transport, and the test fails it there.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderPicModel.h"
#include "KMKit/KMOrderStateModel.h"
#include "orders/KMOrderInfoCell.h"
#include "orders/KMOrderStateCell.h"
#include "orders/KMPictureCell.h"
#include "orders/MarkView.h"
#include "platform/base/Dates.h"
#include "platform/net/FakeTransport.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using Kind = ui::CanvasOp::Kind;

// Prints a rect as "x,y wxh" with {:g}, so 14.8 stays 14.8 and 45.0 prints as 45.
std::string rect(const ui::Rect& r) {
    return fmt::format("{:g},{:g} {:g}x{:g}", r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// White and the mark green print by name; any other colour prints its four components, so an
// unexpected colour is still readable in a failure.
std::string colour(const ui::Color& c) {
    if (c == ui::Color::whiteColor()) return "white";
    if (c == ui::Color::rgba(0.314, 0.678, 0.557)) return "green";
    return fmt::format("({},{},{},{})", c.red, c.green, c.blue, c.alpha);
}

// One line per drawing operation of a mark.
std::vector<std::string> drawing(const ui::Canvas& canvas) {
    std::vector<std::string> lines;
    // Rect fills, ellipse fills and text runs are described with frame and colour, and text also
    // with its point size. Any other kind prints as "other", so an unexpected operation still
    // breaks a comparison.
    for (const auto& op : canvas.ops()) {
        switch (op.kind) {
        case Kind::FillRect: lines.push_back("Rect " + rect(op.rect) + " " + colour(op.color)); break;
        case Kind::FillEllipse: lines.push_back("Circle " + rect(op.rect) + " " + colour(op.color)); break;
        case Kind::Text:
            lines.push_back(fmt::format("Text {} {} {} size={}", op.text, rect(op.rect), colour(op.color),
                                        op.font.pointSize));
            break;
        default: lines.push_back("other"); break;
        }
    }
    return lines;
}

// A state model carrying only a name and a time in seconds.
std::shared_ptr<KMOrderStateModel> state(const char* name, std::int64_t time) {
    auto model = std::make_shared<KMOrderStateModel>();
    model->name = name;
    model->time = time;
    return model;
}

class KMOrderDetailRowsTest : public ::testing::Test {
protected:
    // A state cell as the detail's table shows it: 320 wide, 44 high.
    std::shared_ptr<KMOrderStateCell> stateCell() {
        // The frame is set here so that layout runs at the table's size; all the frames checked
        // below follow from 320 × 44.
        auto cell = KMOrderStateCell::create();
        cell->setFrame({0, 0, 320, 44});
        return cell;
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
};

TEST_F(KMOrderDetailRowsTest, MarksJoinTheStatesAndARowReusedForAnotherIndexRedrawsItsMark) {
    // 45 × 44: the circle's square at 11.5, 11; the lines at x 21, each 22 high; "1" is 6 × 14.4
    // with the default measurer.
    const std::string white = "Rect 0,0 45x44 white";
    // The centre of 45 × 44 is (22.5, 22). The 22-wide circle starts at 22.5 − 11 = 11.5, the
    // 2-wide lines at 22 − 1 = 21, and the 6-wide "1" at 22.5 − 3 = 19.5 and y 22 − 14.4/2 = 14.8.
    const std::string circle = "Circle 11.5,11 22x22 green";
    const std::string top = "Rect 21,0 2x22 green";
    const std::string bottom = "Rect 21,22 2x22 green";
    struct Case {
        const char* name;
        long index;
        bool isLast;
        std::vector<std::string> expected;
    };
    // The number drawn is index + 1. The first row lacks the top line, the last lacks the bottom
    // one, and a lone row has neither. "10" is 12 wide, so it starts at 22.5 − 6 = 16.5.
    const Case cases[] = {
        {"first of three", 0, false, {white, circle, bottom, "Text 1 19.5,14.8 6x14.4 white size=12"}},
        {"middle", 1, false, {white, circle, top, bottom, "Text 2 19.5,14.8 6x14.4 white size=12"}},
        {"last", 2, true, {white, circle, top, "Text 3 19.5,14.8 6x14.4 white size=12"}},
        {"the only one", 0, true, {white, circle, "Text 1 19.5,14.8 6x14.4 white size=12"}},
        {"tenth, not last", 9, false, {white, circle, top, bottom, "Text 10 16.5,14.8 12x14.4 white size=12"}},
    };
    // One cell for every case, as the table hands a cell out again for another row.
    const auto cell = stateCell();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rendering before each update puts the previous case's drawing on screen, so each case
        // checks that the reused cell replaces it rather than keeping it.
        cell->render();   // what the row showed before is on screen
        cell->updateData(*state("已下单", 1780272000), c.index, c.isLast);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->markView->frame(), (ui::Rect{0, 0, 45, 44}));
        EXPECT_EQ(drawing(cell->markView->render()), c.expected);
    }

    // Any change asks for a redraw; the same values do not.
    const auto mark = MarkView::create({0, 0, 45, 44});
    // needsDisplay turns on for new values, stays off when the same number and flag are set again
    // after a render, and turns on again when only the flag changes.
    mark->render();
    mark->updateWithNumber(1, true);
    EXPECT_TRUE(mark->needsDisplay());
    mark->render();
    mark->updateWithNumber(1, true);
    EXPECT_FALSE(mark->needsDisplay());
    mark->updateWithNumber(1, false);
    EXPECT_TRUE(mark->needsDisplay());
}

TEST_F(KMOrderDetailRowsTest, StateRowShowsNameAndTimeAndDropsTheButtonsOfItsLastUse) {
    const auto cell = stateCell();
    const std::int64_t time = 1780272000;
    // The time is in seconds. The expectation formats it with the same MM-dd HH:mm formatter, so
    // the result does not depend on the time zone.
    cell->updateData(*state("技师已接单", time), 0, true);
    cell->addActionButton("催单", ui::Color::rgba(0.314, 0.678, 0.557), ui::Color::whiteColor());
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->text(), "技师已接单");
    EXPECT_EQ(cell->detailTextLabel()->text(), base::DateFormatter("MM-dd HH:mm").format(time));
    // The name label spans x 40 to 130 and stops 0.5 short of the height, leaving the 0.5-high
    // separator at y 43.5 below it; the time spans 130 to 280.
    EXPECT_EQ(cell->textLabel()->frame(), (ui::Rect{40, 0, 90, 43.5}));
    EXPECT_EQ(cell->detailTextLabel()->frame(), (ui::Rect{130, 0, 150, 44}));
    EXPECT_EQ(cell->separateLabel->frame(), (ui::Rect{40, 43.5, 270, 0.5}));
    EXPECT_EQ(cell->contentView()->subviews().back(), cell->separateLabel) << "the hairline lies on top";
    EXPECT_EQ(cell->selectionStyle, ui::TableViewCellSelectionStyle::None);

    // updateData drops the previous use's buttons from buttonArray and from their superview, so
    // buttons added for one state do not carry over to the next.
    const auto old = cell->buttonArray.at(0);
    cell->updateData(*state("已完成", time), 1, true);
    EXPECT_TRUE(cell->buttonArray.empty());
    EXPECT_EQ(old->superview(), nullptr);
}

TEST_F(KMOrderDetailRowsTest, ButtonsAreAsWideAsTheirTitlesAndStandRightAligned) {
    const auto cell = stateCell();
    cell->updateData(*state("已下单", 0), 0, true);
    const auto green = ui::Color::rgba(0.314, 0.678, 0.557);
    const auto remind = cell->addActionButton("催单", green, ui::Color::whiteColor());
    const auto call = cell->addActionButton("联系技师", green, ui::Color::whiteColor());
    const auto cancel = cell->addActionButton("退单", ui::Color::whiteColor(), ui::Color::blackColor());
    cell->layoutIfNeeded();
    // Buttons are 28 high and widen with their title: the four-character title is 28 wider than
    // the two-character one, 72 against 44.
    EXPECT_EQ(remind->frame().size, (ui::Size{44, 28}));
    EXPECT_EQ(call->frame().size, (ui::Size{72, 28}));
    // From the right edge: 10, "退单", 10, "联系技师", 10, "催单"; centred in 44 at y 8.
    EXPECT_EQ(cancel->frame().origin, (ui::Point{266, 8}));
    // Working left from 320: 320 − 10 − 44 = 266, 266 − 10 − 72 = 184 and 184 − 10 − 44 = 130; y =
    // (44 − 28) / 2 = 8.
    EXPECT_EQ(call->frame().origin, (ui::Point{184, 8}));
    EXPECT_EQ(remind->frame().origin, (ui::Point{130, 8}));

    EXPECT_EQ(remind->currentTitle(), "催单");
    EXPECT_EQ(remind->titleFont().pointSize, 13);
    EXPECT_EQ(remind->currentTitleColor(), ui::Color::whiteColor());
    EXPECT_EQ(remind->layer.cornerRadius, 4);
    EXPECT_TRUE(remind->clipsToBounds());
    EXPECT_EQ(remind->layer.borderWidth, 0) << "only white buttons get a border";
    EXPECT_EQ(cancel->layer.borderWidth, 1);
    EXPECT_EQ(cancel->layer.borderColor, ui::Color::white(0.95));
    // Both backgrounds are images: the normal one is 1 × 1 and the highlighted one is a different
    // object.
    const auto face = remind->backgroundImageForState(ui::ControlState::Normal);
    const auto pressed = remind->backgroundImageForState(ui::ControlState::Highlighted);
    ASSERT_TRUE(face && pressed);
    EXPECT_EQ(face->size(), (ui::Size{1, 1}));
    EXPECT_NE(face, pressed);
}

TEST_F(KMOrderDetailRowsTest, InfoRowIsThePlaceLineAloneOrWithTheRemarkBelowIt) {
    struct Case {
        const char* name;
        std::optional<std::string> remark;
        std::int64_t height;
    };
    // A line at 15 pt is 18 high with the default measurer: 18 + 63.
    const Case cases[] = {
        {"no remark", std::nullopt, 30},
        {"empty remark", "", 30},
        {"one-line remark", "车在地库B2层", 81},
    };
    const auto cell = KMOrderInfoCell::create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KMOrderDetailModel order;
        order.address = "徐汇区漕溪北路88号";
        order.remark = c.remark;
        // The height comes from the model alone, before the cell is updated with it.
        EXPECT_EQ(KMOrderInfoCell::getContentHeight(order), c.height);
        cell->updateWithOrderInfo(order);
        EXPECT_EQ(cell->placeLabel->text(), "停放位置  徐汇区漕溪北路88号");
        EXPECT_EQ(cell->placeLabel->frame(), (ui::Rect{40, 0, 270, 30}));
        EXPECT_EQ(cell->placeImageView->center(), (ui::Point{25, 15}));
        const bool remark = c.height > 30;
        EXPECT_EQ(cell->markLabel->hidden, !remark);
        EXPECT_EQ(cell->markNameLabel->hidden, !remark);
        EXPECT_EQ(cell->markImageView->hidden, !remark);
        // With a remark, its title takes y 30 to 60 with its icon centred at y 45. The 13 pt text
        // is one 15.6-high line at y 58, and a separator lies under the place line at y 29.5.
        if (remark) {
            EXPECT_EQ(cell->markLabel->text(), *c.remark);
            // Shown at 13 pt: one line of 15.6.
            EXPECT_EQ(cell->markLabel->frame(), (ui::Rect{40, 58, 270, 13 * 1.2}));
            EXPECT_EQ(cell->markNameLabel->frame(), (ui::Rect{40, 30, 270, 30}));
            EXPECT_EQ(cell->markImageView->center(), (ui::Point{25, 45}));
            EXPECT_EQ(cell->placeSeparateView->frame(), (ui::Rect{0, 29.5, 320, 0.5}));
        }
    }
    // The place title is grey, the place itself in the label's colour, all at 13 pt.
    const auto& place = cell->placeLabel->attributedText();
    EXPECT_EQ(place.attributesAt(0).color, ui::Color::white(0.7));
    EXPECT_EQ(place.attributesAt(3).color, ui::Color::white(0.7));
    EXPECT_FALSE(place.attributesAt(4).color);
    EXPECT_EQ(place.attributesAt(8).font->pointSize, 13);
}

TEST_F(KMOrderDetailRowsTest, PhotoRowShowsThePlaceholderUntilThePictureLoadsAndHandsBackItsButton) {
    const auto cell = KMPictureCell::create();
    KMOrderPicModel photo;
    photo.name = "洗前";
    photo.url = "https://img.example/before.jpg";
    // updateWithPicInfo returns the cell's action button, which lies over the image at the same
    // frame; the image view passes taps through to it.
    const auto button = cell->updateWithPicInfo(photo);
    EXPECT_EQ(button, cell->actionButton);
    EXPECT_EQ(cell->nameLabel->text(), "洗前");
    EXPECT_EQ(cell->nameLabel->frame(), (ui::Rect{10, 0, 300, 30}));
    EXPECT_EQ(cell->picImageView->frame(), (ui::Rect{0, 30, 320, 80}));
    EXPECT_EQ(button->frame(), (ui::Rect{0, 30, 320, 80}));
    EXPECT_FALSE(cell->picImageView->userInteractionEnabled) << "taps go through to the button";
    EXPECT_EQ(cell->picImageView->contentMode, ui::ContentMode::ScaleAspectFit);
    ASSERT_TRUE(cell->picImageView->image);
    EXPECT_EQ(cell->picImageView->image->name(), "CarLogoDefault");

    // Running the background work starts the download, which the fake server holds; failing it
    // must leave the placeholder in place.
    env.runBackground();
    env.runUntilIdle();
    ASSERT_TRUE(server->fail("before.jpg"));
    env.runUntilIdle();
    ASSERT_TRUE(cell->picImageView->image);
    EXPECT_EQ(cell->picImageView->image->name(), "CarLogoDefault") << "a photo that does not load keeps it";
}

}  // namespace
