/*
 * Tests for the table view's empty state. It is an image above a label, kept in a view that serves
 * as the table's background. Each test builds a 320-by-400 table fed by a row source whose count
 * the test sets. The tests check the layout the empty state gets, that only the owner's explicit
 * call hides it again, and that a background colour set on the table reaches it too.
 */
#include <gtest/gtest.h>

#include <memory>

#include "KMUIKit/KMTableView.h"
#include "KMUIKit/UIColorKMKit.h"
#include "platform/ui/TableViewCell.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Data source whose row count the test sets directly. Each row is a fresh default-style cell with
// the same text, so only the number of rows matters.
class Rows : public ui::TableViewDataSource {
public:
    std::size_t count = 0;
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return count; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    }
};

class KMTableViewTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    // The 320-by-400 frame fixes the expected layout below. The image centre x of 160 is half of
    // 320, and the label spans the full 320 width.
    std::shared_ptr<KMTableView> table = KMTableView::create({0, 0, 320, 400});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    const ui::ImagePtr coupon = ui::Image::withColor(ui::Color::grayColor(), {60, 40});

    // The data source is attached before each test, so the first layout already asks it for rows,
    // and the count is still 0 then.
    void SetUp() override { table->dataSource = rows; }
};

TEST_F(KMTableViewTest, TheEmptyStateShowsAPictureAboveItsText) {
    // Before anything is shown, the empty view is already installed as the background view but
    // stays hidden.
    EXPECT_EQ(table->backgroundView(), table->emptyView);
    EXPECT_TRUE(table->emptyView->hidden);

    // With a 60-by-40 picture and this text, the test expects the picture centred at (160, 170)
    // and a 30-high label from y 230 across the width.
    table->showEmptyInfo("暂无可用优惠券~", coupon);
    EXPECT_FALSE(table->emptyView->hidden);
    EXPECT_EQ(table->emptyImageView->image, coupon);
    EXPECT_EQ(table->emptyLabel->text(), "暂无可用优惠券~");
    EXPECT_EQ(table->emptyImageView->center(), (ui::Point{160, 170}));
    EXPECT_EQ(table->emptyLabel->frame(), ui::Rect(0, 230, 320, 30));
    EXPECT_EQ(table->emptyLabel->font, ui::Font::system(15));
    EXPECT_EQ(table->emptyLabel->textAlignment, ui::TextAlignment::Center);
}

// Filling the table is expected to leave the empty view as it was. Only hiddenEmptyInfo hides it,
// and that call keeps the text and image for the next show.
TEST_F(KMTableViewTest, RowsDoNotHideTheEmptyStateTheOwnerDoes) {
    table->showEmptyInfo("网络状态不好，请重试～", coupon);
    rows->count = 3;
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_FALSE(table->emptyView->hidden);
    EXPECT_EQ(table->visibleCells().size(), 3u);

    table->hiddenEmptyInfo();
    EXPECT_TRUE(table->emptyView->hidden);
    EXPECT_EQ(table->emptyLabel->text(), "网络状态不好，请重试～");
    EXPECT_EQ(table->emptyImageView->image, coupon);
}

TEST_F(KMTableViewTest, TheBackgroundColourReachesTheEmptyState) {
    // Setting the table's colour is expected to also colour the empty view, so the two never
    // differ.
    table->setBackgroundColor(KMKit::tableBgColor());
    EXPECT_EQ(table->backgroundColor(), KMKit::tableBgColor());
    EXPECT_EQ(table->emptyView->backgroundColor(), KMKit::tableBgColor());
}

}  // namespace
