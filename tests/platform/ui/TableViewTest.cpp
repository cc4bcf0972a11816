#include <gtest/gtest.h>

#include <fmt/format.h>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::IndexPath;
using ui::Rect;
using Log = std::vector<std::string>;

class CountingCell : public ui::TableViewCell {
public:
    CountingCell() : TableViewCell(ui::TableViewCellStyle::Subtitle, "row") {}
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};

// Rows named "s.r"; sections titled "S<n>"; optional per-row heights.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::size_t> counts{30};
    std::vector<std::string> indexTitles;
    bool titled = false;
    double tallRowHeight = 0;   // the height of row 0 of each section when set
    int made = 0;
    Log log;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return counts.size(); }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override { return counts[section]; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const IndexPath& path) override {
        auto cell = std::static_pointer_cast<ui::TableViewCell>(table.dequeueReusableCellWithIdentifier("row"));
        if (!cell) {
            cell = ui::make<CountingCell>();
            ++made;
        }
        cell->textLabel()->setText(fmt::format("{}.{}", path.section, path.row));
        return cell;
    }
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override {
        return titled ? fmt::format("S{}", section) : "";
    }
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override { return indexTitles; }
    double heightForRowAtIndexPath(ui::TableView& table, const IndexPath& path) override {
        return tallRowHeight > 0 && path.row == 0 ? tallRowHeight : ui::TableViewDelegate::heightForRowAtIndexPath(table, path);
    }
    void didSelectRowAtIndexPath(ui::TableView&, const IndexPath& p) override {
        log.push_back(fmt::format("select {}.{}", p.section, p.row));
    }
    void didDeselectRowAtIndexPath(ui::TableView&, const IndexPath& p) override {
        log.push_back(fmt::format("deselect {}.{}", p.section, p.row));
    }
};

class TableViewTest : public ::testing::Test {
protected:
    std::shared_ptr<ui::TableView> table(ui::TableViewStyle style = ui::TableViewStyle::Plain) {
        auto t = ui::TableView::create(Rect{0, 0, 320, 440}, style);
        t->dataSource = rows;
        t->delegate = rows;
        window->addSubview(t);
        t->layoutIfNeeded();
        return t;
    }
    static std::vector<std::string> shownTitles(ui::TableView& t) {
        std::vector<std::string> out;
        for (const auto& cell : t.visibleCells()) out.push_back(cell->textLabel()->text());
        return out;
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

TEST_F(TableViewTest, OnlyRowsInViewHaveCellsAndScrolledOutCellsAreReused) {
    auto t = table();
    // 440 points of 44-point rows: ten rows.
    EXPECT_EQ(t->indexPathsForVisibleRows().size(), 10u);
    EXPECT_EQ(rows->made, 10);
    EXPECT_EQ(t->contentSize(), (ui::Size{320, 30 * 44}));
    EXPECT_EQ(t->cellForRowAtIndexPath({0, 12}), nullptr);

    t->setContentOffset({0, 44 * 10});
    t->layoutIfNeeded();
    EXPECT_EQ(rows->made, 10) << "the rows scrolled out lend their cells";
    EXPECT_EQ(shownTitles(*t).front(), "0.10");
    auto cell = std::static_pointer_cast<CountingCell>(t->cellForRowAtIndexPath({0, 12}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "0.12");
    EXPECT_EQ(cell->reuses, 1);
    EXPECT_EQ(cell->frame(), (Rect{0, 12 * 44, 320, 44}));
    EXPECT_EQ(t->cellForRowAtIndexPath({0, 0}), nullptr);

    rows->counts = {3};
    t->reloadData();
    t->layoutIfNeeded();
    EXPECT_EQ(t->contentOffset(), (ui::Point{0, 440})) << "the offset stays; the rows are above it";
    t->setContentOffset({0, 0});
    EXPECT_EQ(shownTitles(*t), (std::vector<std::string>{"0.0", "0.1", "0.2"}));
    EXPECT_EQ(rows->made, 10);
}

TEST_F(TableViewTest, RowsHeadersAndFootersTakeTheirHeights) {
    struct Case {
        const char* name;
        ui::TableViewStyle style;
        bool titled;
        double tallRowHeight;
        Rect secondSectionHeader;
        Rect secondSectionRow1;
    };
    // Two sections of two rows. Plain untitled headers take 0; grouped ones 10 (footers too).
    const Case cases[] = {
        {"plain, no titles", ui::TableViewStyle::Plain, false, 0, {0, 88, 320, 0}, {0, 132, 320, 44}},
        {"plain, titled", ui::TableViewStyle::Plain, true, 0, {0, 110, 320, 22}, {0, 176, 320, 44}},
        {"grouped, no titles", ui::TableViewStyle::Grouped, false, 0, {0, 108, 320, 10}, {0, 162, 320, 44}},
        {"grouped, titled", ui::TableViewStyle::Grouped, true, 0, {0, 126, 320, 28}, {0, 198, 320, 44}},
        {"plain, tall first rows", ui::TableViewStyle::Plain, false, 100, {0, 144, 320, 0}, {0, 244, 320, 44}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rows->counts = {2, 2};
        rows->titled = c.titled;
        rows->tallRowHeight = c.tallRowHeight;
        auto t = table(c.style);
        EXPECT_EQ(t->rectForHeaderInSection(1), c.secondSectionHeader);
        EXPECT_EQ(t->rectForRowAtIndexPath({1, 1}), c.secondSectionRow1);
        const auto hit = t->indexPathForRowAtPoint({5, c.secondSectionRow1.midY()});
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(*hit, (IndexPath{1, 1}));
        t->removeFromSuperview();
    }
}

TEST_F(TableViewTest, ATapSelectsTheRowAfterDeselectingTheOldOne) {
    auto t = table();
    EXPECT_TRUE(t->tapAt({10, 44 * 2 + 5}, 1));
    EXPECT_TRUE(t->tapAt({10, 44 * 3 + 5}, 1));
    EXPECT_TRUE(t->tapAt({10, 44 * 3 + 5}, 1));
    EXPECT_EQ(rows->log, (Log{"select 0.2", "deselect 0.2", "select 0.3", "select 0.3"}));
    EXPECT_TRUE(t->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(t->cellForRowAtIndexPath({0, 2})->isSelected());

    t->deselectRowAtIndexPath({0, 3}, true);
    EXPECT_FALSE(t->indexPathForSelectedRow().has_value());
    EXPECT_EQ(rows->log.size(), 4u) << "code tells the delegate nothing";

    EXPECT_FALSE(t->tapAt({10, 44 * 40}, 1)) << "below the last row";
    t->allowsSelection = false;
    EXPECT_FALSE(t->tapAt({10, 5}, 1));
    EXPECT_EQ(rows->log.size(), 4u);
}

TEST_F(TableViewTest, InsertedRowsMoveTheSelectionAndReloadingDropsIt) {
    auto t = table();
    t->selectRowAtIndexPath(IndexPath{0, 4}, false, ui::TableViewScrollPosition::None);
    rows->counts = {32};
    t->insertRowsAtIndexPaths({{0, 0}, {0, 9}}, ui::TableViewRowAnimation::Automatic);
    ASSERT_TRUE(t->indexPathForSelectedRow().has_value());
    EXPECT_EQ(*t->indexPathForSelectedRow(), (IndexPath{0, 5}));
    t->layoutIfNeeded();
    EXPECT_TRUE(t->cellForRowAtIndexPath({0, 5})->isSelected());
    EXPECT_EQ(t->contentSize().height, 32 * 44);

    t->reloadData();
    EXPECT_FALSE(t->indexPathForSelectedRow().has_value());
}

TEST_F(TableViewTest, TheSectionIndexScrollsItsSectionToTheTop) {
    rows->counts = {10, 10, 3};
    rows->titled = true;
    rows->indexTitles = {"A", "B", "C"};
    auto t = table();
    EXPECT_EQ(t->sectionIndexTitles(), rows->indexTitles);
    EXPECT_TRUE(t->touchSectionIndexTitle(1));
    EXPECT_EQ(t->contentOffset().y, 22 + 440);
    EXPECT_TRUE(t->touchSectionIndexTitle(2));
    EXPECT_EQ(t->contentOffset().y, t->maximumContentOffset().y) << "the last section cannot reach the top";
    EXPECT_FALSE(t->touchSectionIndexTitle(3));
}

TEST_F(TableViewTest, CellStylesLayOutTheirLabels) {
    auto plain = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    EXPECT_EQ(plain->detailTextLabel(), nullptr);
    for (auto style : {ui::TableViewCellStyle::Value1, ui::TableViewCellStyle::Subtitle}) {
        auto cell = ui::TableViewCell::create(style, "");
        cell->setFrame({0, 0, 320, 44});
        cell->textLabel()->setText("Title");
        cell->detailTextLabel()->setText("Detail");
        cell->layoutIfNeeded();
        const Rect title = cell->textLabel()->frame();
        const Rect detail = cell->detailTextLabel()->frame();
        if (style == ui::TableViewCellStyle::Value1) {
            EXPECT_EQ(title.y(), detail.y());
            EXPECT_GT(detail.x(), title.maxX());
        } else {
            EXPECT_EQ(title.x(), detail.x());
            EXPECT_GE(detail.y(), title.maxY());
        }
    }
}

TEST_F(TableViewTest, TheTablesHeaderAndFooterFrameTheRowsAndTheBackgroundStaysInPlace) {
    rows->counts = {3};
    auto t = table();
    t->setTableHeaderView(ui::make<ui::View>(Rect{0, 0, 100, 60}));
    t->setTableFooterView(ui::make<ui::View>(Rect{0, 0, 100, 30}));
    auto background = ui::make<ui::View>();
    t->setBackgroundView(background);
    t->layoutIfNeeded();
    EXPECT_EQ(t->tableHeaderView()->frame(), (Rect{0, 0, 320, 60})) << "as wide as the table";
    EXPECT_EQ(t->rectForRowAtIndexPath({0, 0}), (Rect{0, 60, 320, 44}));
    EXPECT_EQ(t->tableFooterView()->frame(), (Rect{0, 60 + 3 * 44, 320, 30}));
    EXPECT_EQ(t->contentSize().height, 60 + 3 * 44 + 30);
    EXPECT_EQ(t->subviews().front(), background) << "behind the rows";

    t->setContentOffset({0, 50});
    t->layoutIfNeeded();
    EXPECT_EQ(background->frame(), (Rect{0, 50, 320, 440})) << "fills what is shown";
}

}  // namespace
