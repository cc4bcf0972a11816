/*
 * Checks the bottom sheet KMAlertSheetView inside a shown TestScreen, with a TaskEnvironment clock
 * that env.advance moves forward so the 0.3 s slide in and out can finish. Rows are reached
 * through buttonArray, where cancel sits at the front and the title item at the back, with the
 * rows between them. The listeners read the sheet's selection and opacity from inside each
 * callback. That lets the tests pin the order of a press: select, tell the delegate, then fade and
 * only later leave the host. Other cases cover layout arithmetic, radio marks and badges, service
 * preselection, sub buttons, listener lifetime and swallowed taps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMAlertSheetView.h"
#include "KMUIKit/SheetViewItem.h"
#include "KMUIKit/SheetViewItem2.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Records the row numbers and what the sheet showed and had selected when it told them.
class SheetListener : public KMAlertSheetDelegate {
public:
    // One record per delegate call, holding the sheet's state as the delegate saw it, not as it is
    // after the press finishes.
    struct Click {
        long index;
        std::shared_ptr<KMVasItem> selected;
        long selectedNumber;
        bool stillShown;   // not yet sliding away
    };
    std::vector<Click> clicks;

    void alertSheet(KMAlertSheetView& sheet, long index) override {
        // Asking the sheet during the call shows whether the selection was already set and whether
        // the fade had already begun when the delegate was told.
        clicks.push_back({index, sheet.getSelectedObject(), sheet.getCurrentSelectedIndex(), sheet.alpha() == 1});
    }
};

// A listener that also wants the rows' small buttons.
class SubButtonListener : public SheetListener, public KMAlertSheetSubButtonDelegate {
public:
    std::vector<long> subClicks;
    // Only reached for listeners that also implement KMAlertSheetSubButtonDelegate; a plain
    // SheetListener given to the same sheet hears nothing from the small buttons.
    void alertSheetClickedSubButtonAtIndex(KMAlertSheetView&, long rowNumber) override { subClicks.push_back(rowNumber); }
};

// The reservation rows match the preselected id against vasId and show level_desc as the row's
// text.
std::shared_ptr<KMVasItem> vasItem(const char* id, const char* name) {
    auto item = std::make_shared<KMVasItem>();
    item->vasId = id;
    item->level_desc = name;
    return item;
}

class KMAlertSheetViewTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();

    std::shared_ptr<ui::View> host() const { return screen.root->view(); }
    // The row with that number (rows are numbered 1..n in the order added).
    static std::shared_ptr<ui::Control> row(const KMAlertSheetView& sheet, long number) {
        // The rows sit in reverse order between cancel and the title item, so row n is counted
        // back from the end. With two rows the array holds four items and row 1 is at index 4 - 1
        // - 1 = 2.
        return sheet.buttonArray[sheet.buttonArray.size() - 1 - static_cast<std::size_t>(number)];
    }
    // Cancel stays at index 0 however many rows are added.
    static std::shared_ptr<ui::Control> cancel(const KMAlertSheetView& sheet) { return sheet.buttonArray.front(); }
};

TEST_F(KMAlertSheetViewTest, ThePanelStacksTitleRowsAndCancel) {
    struct Case {
        const char* name;
        int rows;
        std::optional<std::string> title;
        double panelHeight;
    };
    // Rows are 44 high at a pitch of 44.5, and cancel sits 10 below the last pitch. Two rows
    // without a title give 89 + 10 + 44 = 143, and a title adds another 44.5, giving 187.5.
    const Case cases[] = {
        {"two rows, no title", 2, std::nullopt, 143},
        {"two rows and a title", 2, "选择性别", 187.5},
        {"nothing but cancel", 0, std::nullopt, 54},
        {"a title and no rows", 0, "标题", 98.5},
        {"an empty title still takes its row", 1, "", 143},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = KMAlertSheetView::create();
        sheet->setTitleText(c.title);
        for (int i = 0; i < c.rows; ++i) sheet->addButtonWithText("选项" + std::to_string(i + 1));
        sheet->showInView(host());
        // The panel slides in, so frames are read only after the 0.3 s animation.
        env.advance(0.3);

        EXPECT_EQ(sheet->frame(), host()->bounds());
        EXPECT_EQ(sheet->contentView->frame(), ui::Rect(0, 568 - c.panelHeight, 320, c.panelHeight));
        // A title, even an empty one, takes the first 44.5 points and pushes every row down.
        double y = c.title ? 44.5 : 0;
        for (int number = 1; number <= c.rows; ++number) {
            EXPECT_EQ(row(*sheet, number)->frame(), ui::Rect(0, y, 320, 44)) << "row " << number;
            y += 44.5;
        }
        EXPECT_EQ(cancel(*sheet)->frame(), ui::Rect(0, y + 10, 320, 44));
        // The title item exists even without a title and is only hidden, which is why
        // buttonArray.back() can be read in every case.
        EXPECT_EQ(sheet->buttonArray.back()->hidden, !c.title);
    }
}

// The title item always stays at the top, even when it is set after a row. Rows keep the order in
// which they were added, and each row's tag is its number.
TEST_F(KMAlertSheetViewTest, RowsAddedAfterTheTitleComeBelowItInOrder) {
    auto sheet = KMAlertSheetView::create();
    sheet->addButtonWithText("拍照");
    sheet->setTitleText("选择图片");
    sheet->addButtonWithText("从相册选择");
    sheet->showInView(host());
    EXPECT_EQ(sheet->buttonArray.back()->frame().y(), 0);
    EXPECT_EQ(row(*sheet, 1)->frame().y(), 44.5);
    EXPECT_EQ(row(*sheet, 2)->frame().y(), 89);
    EXPECT_EQ(row(*sheet, 1)->tag, 1);
    EXPECT_EQ(row(*sheet, 2)->tag, 2);
}

TEST_F(KMAlertSheetViewTest, RowsReportTheirNumbersAndCancelReportsZero) {
    struct Case {
        const char* name;
        long pressed;   // 0: "取消"
    };
    const Case cases[] = {{"first row", 1}, {"second row", 2}, {"cancel", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto listener = std::make_shared<SheetListener>();
        auto sheet = KMAlertSheetView::create(listener);
        sheet->addButtonWithText("拍照");
        sheet->addButtonWithText("从相册选择");
        sheet->showInView(host());
        env.advance(0.3);

        // A number of 0 means the case presses cancel instead of a row.
        ASSERT_TRUE((c.pressed ? row(*sheet, c.pressed) : cancel(*sheet))->tap()) << screen.tree();
        ASSERT_EQ(listener->clicks.size(), 1u);
        EXPECT_EQ(listener->clicks[0].index, c.pressed);
        // Cancel selects nothing, so the index stays at -1 when the delegate reads it.
        EXPECT_EQ(listener->clicks[0].selectedNumber, c.pressed ? c.pressed : -1) << "selected before the delegate hears";
        EXPECT_TRUE(listener->clicks[0].stillShown) << "the delegate hears before the sheet slides away";
        // Opacity drops to 0 at once, but the sheet stays attached until the slide ends.
        EXPECT_EQ(sheet->alpha(), 0);
        EXPECT_EQ(sheet->getCurrentSelectedIndex(), c.pressed ? c.pressed : -1);
        EXPECT_EQ(sheet->superview(), host()) << "the sheet slides away first";
        env.advance(0.3);
        EXPECT_EQ(sheet->superview(), nullptr) << screen.tree();
    }
}

// A one-argument text row is not a SheetViewItem and so has no radio mark, yet tapping it still
// sets the selected number.
TEST_F(KMAlertSheetViewTest, ATextRowHasNoMarkYetCountsAsSelected) {
    auto sheet = KMAlertSheetView::create();
    sheet->addButtonWithText("短信验证码");
    sheet->addButtonWithText("男", "");
    sheet->showInView(host());
    EXPECT_EQ(std::dynamic_pointer_cast<SheetViewItem>(row(*sheet, 1)), nullptr);
    row(*sheet, 1)->tap();
    EXPECT_EQ(sheet->getCurrentSelectedIndex(), 1);
}

TEST_F(KMAlertSheetViewTest, WithoutAutoHidingAPressMovesTheRadioMark) {
    auto sheet = KMAlertSheetView::create();
    // With autoHidden off, a press only moves the selection. The sheet stays in the host even
    // after a full second.
    sheet->autoHidden = false;
    sheet->addButtonWithText("男", "");
    sheet->addButtonWithText("女", "");
    sheet->showInView(host());
    env.advance(0.3);
    const auto first = std::static_pointer_cast<SheetViewItem>(row(*sheet, 1));
    const auto second = std::static_pointer_cast<SheetViewItem>(row(*sheet, 2));

    first->tap();
    EXPECT_TRUE(first->imageView->highlighted);
    second->tap();
    // Selecting the second row clears the first row's mark, so at most one mark is lit.
    EXPECT_FALSE(first->imageView->highlighted);
    EXPECT_TRUE(second->imageView->highlighted);
    env.advance(1);
    EXPECT_EQ(sheet->superview(), host());
    EXPECT_EQ(sheet->getCurrentSelectedIndex(), 2);
}

TEST_F(KMAlertSheetViewTest, RadioRowsPlaceTheirTextBesideTheBadge) {
    auto sheet = KMAlertSheetView::create();
    // The badge can come as an image, a null image or an asset name; only the null image hides it.
    sheet->addButtonWithImage(ui::Image::withColor(ui::Color::redColor(), {16, 16}), "支付宝", "推荐");
    sheet->addButtonWithImage(ui::ImagePtr{}, "微信", "");
    sheet->addButtonWithImage(std::string("NoSuchBadgeImage"), "银联", "");
    sheet->showInView(host());
    const auto withBadge = std::static_pointer_cast<SheetViewItem>(row(*sheet, 1));
    const auto without = std::static_pointer_cast<SheetViewItem>(row(*sheet, 2));
    withBadge->layoutIfNeeded();
    without->layoutIfNeeded();
    // The radio image takes x 0 to 50 and the badge starts at 32. The text starts at 75 and runs
    // to the right edge (320 - 75 = 245), while the detail stops 15 short (230).
    EXPECT_EQ(withBadge->imageView->frame(), ui::Rect(0, 0, 50, 44));
    EXPECT_EQ(withBadge->badgeImageView->frame(), ui::Rect(32, 0, 50, 44));
    EXPECT_EQ(withBadge->textLabel->frame(), ui::Rect(75, 0, 245, 44));
    EXPECT_EQ(withBadge->detailLabel->frame(), ui::Rect(75, 0, 230, 44));
    EXPECT_TRUE(without->badgeImageView->hidden);
    // With no badge the text moves left to 50 and widens to 270.
    EXPECT_EQ(without->textLabel->frame(), ui::Rect(50, 0, 270, 44));
    // An asset name the manifest lacks still keeps the badge's place.
    const auto unnamed = std::static_pointer_cast<SheetViewItem>(row(*sheet, 3));
    unnamed->layoutIfNeeded();
    EXPECT_FALSE(unnamed->badgeImageView->hidden);
    EXPECT_EQ(unnamed->textLabel->frame(), ui::Rect(75, 0, 245, 44));
}

TEST_F(KMAlertSheetViewTest, TheReservationChoicePreselectsTheGivenService) {
    const std::vector<std::shared_ptr<KMVasItem>> items = {vasItem("11", "普通洗车"), vasItem("12", "精致洗车"),
                                                           vasItem("13", "打蜡")};
    auto listener = std::make_shared<SheetListener>();
    auto sheet = KMAlertSheetView::create(listener);
    // The sheet preselects the row whose service id equals "12", which is the second row, and adds
    // the title "选择服务类型" and a "服务介绍" sub button on each row.
    sheet->addReserveButtonWith(items, "12");
    sheet->showInView(host());

    EXPECT_EQ(sheet->getCurrentSelectedIndex(), 2);
    EXPECT_EQ(sheet->getSelectedObject(), items[1]);
    const auto title = std::static_pointer_cast<SheetViewItem1>(sheet->buttonArray.back());
    EXPECT_EQ(title->textLabel->text(), "选择服务类型");
    const auto second = std::static_pointer_cast<SheetViewItem2>(row(*sheet, 2));
    EXPECT_EQ(second->textLabel->text(), "精致洗车");
    EXPECT_EQ(second->subButton->currentTitle(), "服务介绍");
    EXPECT_TRUE(second->imageView->highlighted);

    cancel(*sheet)->tap();
    ASSERT_EQ(listener->clicks.size(), 1u);
    EXPECT_EQ(listener->clicks[0].index, 0);
    // Cancel reports 0, yet the preselected service is still returned both at that moment and
    // after the sheet has gone.
    EXPECT_EQ(listener->clicks[0].selected, items[1]) << "the selection outlives cancel";
    env.advance(0.3);
    EXPECT_EQ(sheet->getSelectedObject(), items[1]) << "and hiding";
}

TEST_F(KMAlertSheetViewTest, AnUnknownServiceSelectsNothing) {
    auto sheet = KMAlertSheetView::create();
    // No row matches "99", so nothing is selected; no showInView is needed for the choice to be
    // made.
    sheet->addReserveButtonWith({vasItem("11", "普通洗车")}, "99");
    EXPECT_EQ(sheet->getCurrentSelectedIndex(), -1);
    EXPECT_EQ(sheet->getSelectedObject(), nullptr);
}

TEST_F(KMAlertSheetViewTest, NumbersOutsideTheRowsAreIgnored) {
    auto sheet = KMAlertSheetView::create();
    sheet->addReserveButtonWith({vasItem("11", "普通洗车")}, "11");
    // Two rows exist here, so only 1 and 2 are accepted as numbers.
    sheet->addButtonWithText("其他");   // a second row with no service behind it
    for (long number : {0L, -1L, 3L, 100L}) {
        SCOPED_TRACE(number);
        // The numbers 0, -1, 3 and 100 are all outside 1..2, so each call leaves the earlier
        // selection of 1 in place.
        sheet->setCurrentSelectIndex(number);
        EXPECT_EQ(sheet->getCurrentSelectedIndex(), 1);
    }
    sheet->setCurrentSelectIndex(2);
    EXPECT_EQ(sheet->getCurrentSelectedIndex(), 2);
    // Row 2 can be selected even though it has no service, and the selected object is then null.
    EXPECT_EQ(sheet->getSelectedObject(), nullptr);
}

TEST_F(KMAlertSheetViewTest, SubButtonsReachOnlyListenersThatWantThem) {
    auto plain = std::make_shared<SheetListener>();
    auto wanting = std::make_shared<SubButtonListener>();
    // The derived listener is cast so that the braced list holds one pointer type.
    for (const std::shared_ptr<SheetListener>& listener : {plain, std::static_pointer_cast<SheetListener>(wanting)}) {
        auto sheet = KMAlertSheetView::create(listener);
        sheet->addButtonWithTextButtonText("普通洗车", "服务介绍");
        sheet->addButtonWithTextButtonText("精致洗车", "服务介绍");
        sheet->showInView(host());
        env.advance(0.3);
        const auto second = std::static_pointer_cast<SheetViewItem2>(row(*sheet, 2));
        second->layoutIfNeeded();
        // In both rows the small button sits at x 220 to 300 in a 320-wide row.
        EXPECT_EQ(second->subButton->frame(), ui::Rect(220, 0, 80, 44));
        ASSERT_TRUE(second->subButton->tap());
        // A sub button press never reaches alertSheet, selects no row and does not close the
        // sheet.
        EXPECT_TRUE(listener->clicks.empty());
        EXPECT_EQ(sheet->getCurrentSelectedIndex(), -1);
        env.advance(1);
        EXPECT_EQ(sheet->superview(), host());
    }
    // Only the listener that wants sub buttons hears them, once, with row number 2.
    EXPECT_EQ(wanting->subClicks, std::vector<long>{2});
}

TEST_F(KMAlertSheetViewTest, TheSheetKeepsItsListenerAliveUntilItLeaves) {
    auto listener = std::make_shared<SheetListener>();
    const std::weak_ptr<SheetListener> watch = listener;
    {
        // The only strong reference to the listener moves into the sheet, and the local sheet
        // pointer ends with the block, so only the host keeps the sheet on screen.
        auto sheet = KMAlertSheetView::create(std::move(listener));
        sheet->addButtonWithText("拍照");
        sheet->showInView(host());
    }
    env.advance(0.3);
    ASSERT_FALSE(watch.expired());
    row(*std::static_pointer_cast<KMAlertSheetView>(host()->subviews().back()), 1)->tap();
    EXPECT_EQ(watch.lock()->clicks.size(), 1u);
    env.advance(0.3);
    // The listener dies only when the sheet leaves the host at the end of the slide out.
    EXPECT_TRUE(watch.expired());
}

TEST_F(KMAlertSheetViewTest, AHiddenSheetLeavesEvenWhenItsSlideIsCutShort) {
    auto sheet = KMAlertSheetView::create();
    sheet->addButtonWithText("拍照");
    sheet->showInView(host());
    sheet->hide();
    // Removing both layers' animations ends the slide early, and the sheet still leaves the host.
    sheet->layer.removeAllAnimations();
    sheet->contentView->layer.removeAllAnimations();
    EXPECT_EQ(sheet->superview(), nullptr) << screen.tree();
}

TEST_F(KMAlertSheetViewTest, TapsOnTheDimmedLayerAreSwallowed) {
    auto listener = std::make_shared<SheetListener>();
    auto sheet = KMAlertSheetView::create(listener);
    sheet->addButtonWithText("拍照");
    sheet->showInView(host());
    env.advance(0.3);
    // The point (100, 100) lies above the panel on the dimmed area; the hit lands inside the sheet
    // and calls no delegate.
    const auto hit = screen.window->hitTest({100, 100});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendantOf(sheet.get()));
    EXPECT_TRUE(listener->clicks.empty());
}

}  // namespace
