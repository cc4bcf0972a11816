/*
 * Tests the action row views: a title, an optional icon, a value slot and an accessory at the
 * right, with a half-point separator along the bottom. Frames are compared exactly, because the
 * deterministic measurer makes every text width known, and each expected rectangle follows from
 * those widths. Further tests cover a switch accessory and the badge. They cover relayout on each
 * text change and tag and background reaching the parts. They cover the addition view's price
 * label, the whole row as one tap target, and replacing the title, value or accessory with another
 * view.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "KMUIKit/KMActionView.h"
#include "KMUIKit/KMAdditionView.h"
#include "KMUIKit/KMSwitch.h"
#include "KMUIKit/UIColorKMKit.h"
#include "platform/ui/TextField.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KMActionViewTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;

    // An arrow picture 8 points wide.
    static ui::ImagePtr arrow() { return ui::Image::withColor(ui::Color::grayColor(), {8, 13}); }
};

// Texts measure exactly with the deterministic measurer: a Chinese character in the
// application font at 15 is 15 points wide, "标题文字" 60, seven characters 105.
TEST_F(KMActionViewTest, RowsPlaceTitleValueAndAccessoryFromTheirSizes) {
    struct Case {
        const char* name;
        std::function<void(KMActionView&)> setUp;
        ui::Rect title;
        ui::Rect value;
        ui::Rect accessory;   // empty: not checked
    };
    // A title is max(80, text + 5) wide: "标题文字" at 60 and "标题" at 30 both give 80, and a
    // nine-character longer line gives 135 + 5 = 140. A right-aligned value is its text + 5 wide,
    // so seven characters give 110, ending at 280 with or without an arrow at 302. A long one is
    // cut to start 5 after the title, at 95. A left-aligned value fills from the title's end to
    // 305 without an accessory, or to the accessory's x − 5.
    const Case cases[] = {
        {"arrow and right-aligned value",
         [](KMActionView& row) {
             row.indicateButton()->setImage(arrow());
             row.mainLabel->setText("标题文字");
             row.contentLabel()->textAlignment = ui::TextAlignment::Right;
             row.contentLabel()->setText("七个汉字的值啊");
         },
         {10, 0, 80, 44}, {170, 0, 110, 43}, {302, 0, 18, 44}},
        {"a right-aligned value keeps 40 points from the edge without accessory",
         [](KMActionView& row) {
             row.indicateView()->hidden = true;
             row.mainLabel->setText("标题");
             row.contentLabel()->textAlignment = ui::TextAlignment::Right;
             row.contentLabel()->setText("七个汉字的值啊");
         },
         {10, 0, 80, 44}, {170, 0, 110, 43}, {}},
        {"a long right-aligned value is cut to the room left",
         [](KMActionView& row) {
             row.indicateButton()->setImage(arrow());
             row.mainLabel->setText("标题");
             row.contentLabel()->textAlignment = ui::TextAlignment::Right;
             row.contentLabel()->setText("这是一段非常非常长的内容文字会被截断掉的");
         },
         {10, 0, 80, 44}, {95, 0, 185, 43}, {302, 0, 18, 44}},
        {"a two-line title is as wide as its longer line plus 5",
         [](KMActionView& row) {
             row.indicateView()->hidden = true;
             row.mainLabel->numberOfLines = 0;
             row.mainLabel->setText("第一行\n第二行比较长的一行");
         },
         {10, 0, 140, 44}, {150, 0, 155, 43}, {}},
        {"a centred value starts at 160",
         [](KMActionView& row) {
             row.indicateView()->hidden = true;
             row.mainLabel->setText("标题");
             row.contentLabel()->textAlignment = ui::TextAlignment::Center;
             row.contentLabel()->setText("居中");
         },
         {10, 0, 80, 44}, {160, 13, 30, 18}, {}},
        {"the row's own icon moves everything right",
         [](KMActionView& row) {
             row.setImage(ui::Image::withColor(ui::Color::redColor(), {20, 20}));
             row.indicateView()->hidden = true;
             row.mainLabel->setText("标题");
         },
         {40, 0, 80, 44}, {120, 0, 185, 43}, {}},
        {"an accessory titled \"\" keeps its own width beside its margin",
         [](KMActionView& row) {
             row.indicateButton()->setTitle("");
             row.indicateButton()->setImage(arrow());
             row.mainLabel->setText("标题");
         },
         {10, 0, 80, 44}, {90, 0, 207, 43}, {302, 0, 8, 44}},
        {"a titled accessory has a margin inside its area",
         [](KMActionView& row) {
             row.indicateButton()->setTitle("去选择");
             row.mainLabel->setText("标题");
             row.contentLabel()->textAlignment = ui::TextAlignment::Right;
             row.contentLabel()->setText("值");
         },
         {10, 0, 80, 44}, {245, 0, 20, 43}, {265, 0, 55, 44}},
        {"without a value the title takes the row",
         [](KMActionView& row) {
             row.indicateButton()->setImage(arrow());
             row.contentLabel()->hidden = true;
             row.mainLabel->setText("标题");
         },
         {10, 0, 292, 44}, {}, {302, 0, 18, 44}},
    };
    // An arrow-only accessory covers 302 to 320. Titled "", it shrinks to the arrow's 8 at 302,
    // and titled "去选择" it covers 265 to 320 with the right-aligned value ending against it. A
    // 20-point icon moves the title from 10 to 40. A centred value starts at the row's middle,
    // 160, with its 18-point height centred: (44 − 18) / 2 = 13.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = KMActionView::create({0, 0, 320, 44});
        c.setUp(*row);
        row->layoutSubviews();
        EXPECT_EQ(row->mainLabel->frame(), c.title) << kmuitest::treeOf(*row);
        // A hidden value is not checked, nor an accessory whose expected rectangle is empty.
        if (!row->contentLabel()->hidden) {
            EXPECT_EQ(row->contentLabel()->frame(), c.value) << kmuitest::treeOf(*row);
        }
        if (!c.accessory.isEmpty()) {
            EXPECT_EQ(row->indicateView()->frame(), c.accessory) << kmuitest::treeOf(*row);
        }
        // Every layout keeps the separator as the bottom half point of the 44-point row.
        EXPECT_EQ(row->separateView->frame(), ui::Rect(0, 43.5, 320, 0.5));
    }
}

TEST_F(KMActionViewTest, ASwitchAccessoryTouchesTheRightEdge) {
    auto row = KMActionView::create({0, 0, 320, 44});
    auto toggle = KMSwitch::create();
    row->setIndicateView(toggle);
    row->mainLabel->setText("需要发票");
    row->contentLabel()->textAlignment = ui::TextAlignment::Right;
    row->contentLabel()->setText("值");
    // The switch keeps its 40 width flush with the right edge, inset 5 top and bottom, and the
    // 20-point right-aligned value ends at its x, 280.
    EXPECT_EQ(toggle->frame(), ui::Rect(280, 5, 40, 34));
    EXPECT_EQ(row->contentLabel()->frame(), ui::Rect(260, 0, 20, 43));
}

TEST_F(KMActionViewTest, TheBadgeSitsInTheTopLeftCorner) {
    auto row = KMActionView::create({0, 0, 320, 45});
    row->badgeImageView->image = ui::Image::withColor(ui::Color::redColor(), {10, 10});
    row->layoutSubviews();
    EXPECT_EQ(row->badgeImageView->frame(), ui::Rect(0, 2, 20, 22));
}

TEST_F(KMActionViewTest, ATextChangeLaysTheRowOutAtOnceEvenOffScreen) {
    auto row = KMActionView::create({0, 0, 320, 44});
    row->indicateView()->hidden = true;
    // No layoutSubviews call and no screen here: setText alone lays the row out, so ten characters
    // give 150 + 5 = 155 and one character falls back to the 80-point minimum.
    row->mainLabel->setText("一个相当长的标题文字");
    EXPECT_EQ(row->mainLabel->frame(), ui::Rect(10, 0, 155, 44));
    row->mainLabel->setText("短");
    EXPECT_EQ(row->mainLabel->frame(), ui::Rect(10, 0, 80, 44));
}

TEST_F(KMActionViewTest, TagAndBackgroundReachTheParts) {
    auto row = KMAdditionView::create({0, 0, 320, 44});
    // Setting tag and background on the row passes them on to the accessory and to the labels
    // listed below.
    row->tag = 7;
    row->setBackgroundColor(KMKit::mainBgColor());
    EXPECT_EQ(row->tag, 7);
    EXPECT_EQ(row->indicateView()->tag, 7);
    for (const ui::View* part : {static_cast<ui::View*>(row.get()), static_cast<ui::View*>(row->mainLabel.get()),
                                 static_cast<ui::View*>(row->contentLabel().get()),
                                 static_cast<ui::View*>(row->indicateView().get()),
                                 static_cast<ui::View*>(row->priceLabel.get())}) {
        EXPECT_EQ(part->backgroundColor(), KMKit::mainBgColor()) << part->describe();
    }
}

TEST_F(KMActionViewTest, ThePriceFollowsTheTitle) {
    auto row = KMAdditionView::create({0, 0, 320, 44});
    row->indicateView()->hidden = true;
    row->priceLabel->setText("￥20");
    row->mainLabel->setText("打蜡");
    EXPECT_EQ(row->contentLabel()->textColor, KMKit::mainTextColor());
    // The price starts where the 80-point title ends, at 90.
    EXPECT_EQ(row->priceLabel->frame(), ui::Rect(90, 0, 30, 43));
}

TEST_F(KMActionViewTest, TheWholeRowIsOneTapTarget) {
    auto screen = kmuitest::TestScreen::show();
    auto row = KMActionView::create({0, 100, 320, 44});
    int taps = 0;
    row->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++taps; });
    screen.root->view()->addSubview(row);
    row->mainLabel->setText("选择车辆");
    env.runUntilIdle();
    // The point (50, 120) lies over the title, yet hit testing returns the row itself.
    EXPECT_EQ(screen.window->hitTest({50, 120}), row) << screen.tree();
    row->tap();
    EXPECT_EQ(taps, 1);
}

}  // namespace

// A tag set before the swap is copied to the new accessory, and later tag changes follow it; the
// replaced accessory is taken out of the row.
TEST_F(KMActionViewTest, TheAccessoryCarriesTheRowTagHoweverEitherIsSet) {
    auto row = KMActionView::create({0, 0, 320, 40});
    const auto plain = row->indicateView();
    row->tag = 3;
    auto toggle = KMSwitch::create();
    row->setIndicateView(toggle);
    EXPECT_EQ(toggle->tag, 3);
    EXPECT_EQ(toggle->superview().get(), row.get());
    EXPECT_EQ(plain->superview(), nullptr);
    row->tag = 9;
    EXPECT_EQ(toggle->tag, 9);
}

TEST_F(KMActionViewTest, AnyViewTakesTheValueSlotAndFillsTheRoomRightOfTheTitle) {
    auto row = KMActionView::create({0, 0, 320, 40});
    const auto label = row->contentView();
    auto input = ui::make<ui::TextField>();
    // After the swap, contentLabel() returns null and the old label is taken out of the row.
    row->setContentLabel(input);
    row->mainLabel->setText("填写备注:");
    row->layoutSubviews();
    EXPECT_EQ(row->contentLabel(), nullptr);
    EXPECT_EQ(label->superview(), nullptr);
    EXPECT_EQ(input->superview().get(), row.get());
    const double titleRight = row->mainLabel->frame().maxX();
    // The field starts at the title's right edge and ends 5 before the accessory.
    EXPECT_EQ(input->frame().x(), titleRight);
    EXPECT_EQ(input->frame().maxX(), row->indicateView()->frame().x() - 5) << kmuitest::treeOf(*row);
}

TEST_F(KMActionViewTest, AnyViewTakesTheTitleSlotAndItsPlace) {
    auto row = KMActionView::create({0, 0, 320, 45});
    row->setImage(ui::Image::withColor(ui::Color::grayColor(), {20, 20}));
    row->contentView()->hidden = true;
    row->indicateView()->hidden = true;
    const auto title = row->mainLabel;
    auto input = ui::make<ui::TextField>();
    // With the icon shown and the value and accessory hidden, the replacement spans from 40 to 310
    // across the 45-point row.
    row->setMainLabel(input);
    row->layoutSubviews();
    EXPECT_EQ(row->mainView(), input);
    EXPECT_EQ(title->superview(), nullptr);
    EXPECT_EQ(input->superview().get(), row.get());
    EXPECT_EQ(input->frame(), (ui::Rect{40, 0, 270, 45})) << kmuitest::treeOf(*row);

    auto other = ui::make<ui::TextField>();
    // A second replacement takes out the first one, not only the original label.
    row->setMainLabel(other);
    EXPECT_EQ(input->superview(), nullptr);
    EXPECT_EQ(other->superview().get(), row.get());
}
