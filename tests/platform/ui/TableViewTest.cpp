/*
 * Tests a table view's row layout, cell reuse, selection, row updates and height caching through
 * two data source and delegate models. Rows serves sections of counted rows named "section.row",
 * counts the cells it creates and can give row 0 of each section a custom height; NamedRows holds
 * row names per section, looks up heights by name and records which heights and cells the table
 * asks for. The fixture builds a 320x440 table in a window with Rows attached and lays it out
 * once, so default 44-point rows put ten rows on screen. shownRows renders what a table shows as
 * text, so an updated table can be compared with one built afresh from the same model.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <functional>
#include <map>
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
    // The "row" identifier matches the one Rows dequeues with, so these cells go back into that
    // pool.
    CountingCell() : TableViewCell(ui::TableViewCellStyle::Subtitle, "row") {}
    // Raised by each prepareForReuse call, which tells how often the table handed this cell out
    // again.
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};

// Rows named "s.r"; sections titled "S<n>"; optional per-row heights.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // One section of 30 rows unless a test sets other counts.
    std::vector<std::size_t> counts{30};
    std::vector<std::string> indexTitles;
    bool titled = false;
    double tallRowHeight = 0;   // the height of row 0 of each section when set
    // Raised only when no reusable cell was available, so it counts fresh cells.
    int made = 0;
    Log log;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return counts.size(); }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override { return counts[section]; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const IndexPath& path) override {
        // Cells in the "row" pool are all created below, so the cast to the cell base type matches
        // what was stored.
        auto cell = std::static_pointer_cast<ui::TableViewCell>(table.dequeueReusableCellWithIdentifier("row"));
        if (!cell) {
            cell = ui::make<CountingCell>();
            ++made;
        }
        cell->textLabel()->setText(fmt::format("{}.{}", path.section, path.row));
        return cell;
    }
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override {
        // Untitled sections return an empty title; the heights test shows such headers take 0 in a
        // plain table and 10 in a grouped one.
        return titled ? fmt::format("S{}", section) : "";
    }
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override { return indexTitles; }
    double heightForRowAtIndexPath(ui::TableView& table, const IndexPath& path) override {
        // Any other row falls back to the base delegate's height, which the tests treat as 44.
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
    // Attaches Rows and lays the table out before returning, so visible cells already exist.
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
    // Ten rows fit in 440 points, so ten cells are made and none more.
    EXPECT_EQ(rows->made, 10);
    // 30 rows of 44 points make the content 1320 high.
    EXPECT_EQ(t->contentSize(), (ui::Size{320, 30 * 44}));
    EXPECT_EQ(t->cellForRowAtIndexPath({0, 12}), nullptr);

    // An offset of 440 shows rows 10 to 19; the cells of rows 0 to 9 go back to the pool and are
    // reused.
    t->setContentOffset({0, 44 * 10});
    t->layoutIfNeeded();
    EXPECT_EQ(rows->made, 10) << "the rows scrolled out lend their cells";
    EXPECT_EQ(shownTitles(*t).front(), "0.10");
    auto cell = std::static_pointer_cast<CountingCell>(t->cellForRowAtIndexPath({0, 12}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "0.12");
    // The cell now at row 12 came from the pool once, and sits at 12 * 44 = 528.
    EXPECT_EQ(cell->reuses, 1);
    EXPECT_EQ(cell->frame(), (Rect{0, 12 * 44, 320, 44}));
    EXPECT_EQ(t->cellForRowAtIndexPath({0, 0}), nullptr);

    rows->counts = {3};
    // After a reload with three rows the content is only 132 high, yet the offset stays at 440.
    t->reloadData();
    t->layoutIfNeeded();
    EXPECT_EQ(t->contentOffset(), (ui::Point{0, 440})) << "the offset stays; the rows are above it";
    t->setContentOffset({0, 0});
    EXPECT_EQ(shownTitles(*t), (std::vector<std::string>{"0.0", "0.1", "0.2"}));
    // The three rows take cells from the pool, so no new ones are made.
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
    // Worked case, grouped and titled: the first header is 28, rows 0 and 1 end at 116, the footer
    // of 10 ends at 126, the second header runs to 154, so row 1 of section 1 starts at 154 + 44 =
    // 198.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rows->counts = {2, 2};
        rows->titled = c.titled;
        rows->tallRowHeight = c.tallRowHeight;
        auto t = table(c.style);
        EXPECT_EQ(t->rectForHeaderInSection(1), c.secondSectionHeader);
        EXPECT_EQ(t->rectForRowAtIndexPath({1, 1}), c.secondSectionRow1);
        // Hit-testing the middle of the expected row has to give back that same row.
        const auto hit = t->indexPathForRowAtPoint({5, c.secondSectionRow1.midY()});
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(*hit, (IndexPath{1, 1}));
        // Each case builds a new table; taking the old one out of the window leaves only the new
        // one there.
        t->removeFromSuperview();
    }
}

TEST_F(TableViewTest, ATapSelectsTheRowAfterDeselectingTheOldOne) {
    auto t = table();
    // y 93 falls in row 2 (88 to 132); y 137 below falls in row 3.
    EXPECT_TRUE(t->tapAt({10, 44 * 2 + 5}, 1));
    EXPECT_TRUE(t->tapAt({10, 44 * 3 + 5}, 1));
    EXPECT_TRUE(t->tapAt({10, 44 * 3 + 5}, 1));
    // Tapping the selected row again reports a second select without any deselect.
    EXPECT_EQ(rows->log, (Log{"select 0.2", "deselect 0.2", "select 0.3", "select 0.3"}));
    EXPECT_TRUE(t->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(t->cellForRowAtIndexPath({0, 2})->isSelected());

    // Deselecting from code changes the selection but sends nothing to the delegate.
    t->deselectRowAtIndexPath({0, 3}, true);
    EXPECT_FALSE(t->indexPathForSelectedRow().has_value());
    EXPECT_EQ(rows->log.size(), 4u) << "code tells the delegate nothing";

    // y 1760 is below the last row, which ends at 1320, so nothing is hit.
    EXPECT_FALSE(t->tapAt({10, 44 * 40}, 1)) << "below the last row";
    t->allowsSelection = false;
    EXPECT_FALSE(t->tapAt({10, 5}, 1));
    EXPECT_EQ(rows->log.size(), 4u);
}

TEST_F(TableViewTest, InsertedRowsMoveTheSelectionAndReloadingDropsIt) {
    auto t = table();
    t->selectRowAtIndexPath(IndexPath{0, 4}, false, ui::TableViewScrollPosition::None);
    rows->counts = {32};
    // Only the insert at 0 lies above the selected row 4, so it moves to 5; index 9 counts in the
    // new numbering and lies below it.
    t->insertRowsAtIndexPaths({{0, 0}, {0, 9}}, ui::TableViewRowAnimation::Automatic);
    ASSERT_TRUE(t->indexPathForSelectedRow().has_value());
    EXPECT_EQ(*t->indexPathForSelectedRow(), (IndexPath{0, 5}));
    t->layoutIfNeeded();
    EXPECT_TRUE(t->cellForRowAtIndexPath({0, 5})->isSelected());
    // 32 rows of 44 after the insert.
    EXPECT_EQ(t->contentSize().height, 32 * 44);

    // A full reload drops the selection.
    t->reloadData();
    EXPECT_FALSE(t->indexPathForSelectedRow().has_value());
}

TEST_F(TableViewTest, TheSectionIndexScrollsItsSectionToTheTop) {
    // Titled plain headers are 22 high, so section 1's header starts at 22 + 10 * 44 = 462.
    rows->counts = {10, 10, 3};
    rows->titled = true;
    rows->indexTitles = {"A", "B", "C"};
    auto t = table();
    EXPECT_EQ(t->sectionIndexTitles(), rows->indexTitles);
    EXPECT_TRUE(t->touchSectionIndexTitle(1));
    EXPECT_EQ(t->contentOffset().y, 22 + 440);
    // Content is 3 * 22 + 23 * 44 = 1078 high, so the offset can reach 638, short of section 2's
    // header at 924.
    EXPECT_TRUE(t->touchSectionIndexTitle(2));
    EXPECT_EQ(t->contentOffset().y, t->maximumContentOffset().y) << "the last section cannot reach the top";
    // Index 3 is past the three titles, so nothing scrolls.
    EXPECT_FALSE(t->touchSectionIndexTitle(3));
}

TEST_F(TableViewTest, CellStylesLayOutTheirLabels) {
    // The Default style has no detail label, so only the other two styles are laid out below.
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
    // The 60-point header is widened to 320 and the rows start under it.
    t->setTableHeaderView(ui::make<ui::View>(Rect{0, 0, 100, 60}));
    t->setTableFooterView(ui::make<ui::View>(Rect{0, 0, 100, 30}));
    auto background = ui::make<ui::View>();
    t->setBackgroundView(background);
    t->layoutIfNeeded();
    EXPECT_EQ(t->tableHeaderView()->frame(), (Rect{0, 0, 320, 60})) << "as wide as the table";
    EXPECT_EQ(t->rectForRowAtIndexPath({0, 0}), (Rect{0, 60, 320, 44}));
    EXPECT_EQ(t->tableFooterView()->frame(), (Rect{0, 60 + 3 * 44, 320, 30}));
    // Header 60, three rows of 44 and footer 30 make 222.
    EXPECT_EQ(t->contentSize().height, 60 + 3 * 44 + 30);
    EXPECT_EQ(t->subviews().front(), background) << "behind the rows";

    // The background tracks the visible bounds and not the content: at offset 50 it starts at y 50
    // and stays 440 high.
    t->setContentOffset({0, 50});
    t->layoutIfNeeded();
    EXPECT_EQ(background->frame(), (Rect{0, 50, 320, 440})) << "fills what is shown";
}

// The footer is set while the table has no data source; once one is set, layout still builds the
// three rows.
TEST_F(TableViewTest, AFooterSetBeforeTheDataSourceDoesNotKeepTheTableEmpty) {
    rows->counts = {3};
    auto t = ui::TableView::create(Rect{0, 0, 320, 440});
    t->setTableFooterView(ui::make<ui::View>(Rect{0, 0, 100, 30}));
    t->dataSource = rows;
    t->delegate = rows;
    window->addSubview(t);
    t->layoutIfNeeded();
    EXPECT_EQ(shownTitles(*t), (std::vector<std::string>{"0.0", "0.1", "0.2"}));
    EXPECT_EQ(t->tableFooterView()->frame(), (Rect{0, 3 * 44, 320, 30}));
}

// Named rows in sections, as a screen's model holds them: cells show the names, heights come by
// name (44 unless set), and the test reads which heights and cells the table asked for.
class NamedRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections;
    // Heights by row name; a name missing here is 44.
    std::map<std::string, double> heights;
    // Every height request, by row name, in the order made.
    Log heightsAsked;
    // Every cell request, by row name; compared with the rows shown before an update to see which
    // were asked again.
    Log cellsAsked;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return sections.size(); }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override { return sections[section].size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const IndexPath& path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(name(path));
        cellsAsked.push_back(name(path));
        return cell;
    }
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override { return fmt::format("S{}", section); }
    double heightForRowAtIndexPath(ui::TableView&, const IndexPath& path) override {
        heightsAsked.push_back(name(path));
        auto it = heights.find(name(path));
        return it == heights.end() ? 44 : it->second;
    }
    // Indexes the sections directly, so the path has to exist in the model.
    std::string name(const IndexPath& path) const { return sections[path.section][path.row]; }
};

// What a table shows: each visible cell's text at its frame, and the selected row's name.
std::string shownRows(ui::TableView& t, const NamedRows& model) {
    // One line per visible row, "section.row text at y h height", marked when selected, then the
    // selected row's name.
    std::string out = fmt::format("content {}\n", t.contentSize().height);
    for (const auto& path : t.indexPathsForVisibleRows()) {
        const auto cell = t.cellForRowAtIndexPath(path);
        const Rect frame = cell->frame();
        out += fmt::format("{}.{} {} at {} h {}{}\n", path.section, path.row, cell->textLabel()->text(), frame.y(),
                           frame.height(), cell->isSelected() ? " selected" : "");
        // Flags a cell whose text is not the model's name for the path it now occupies.
        if (cell->textLabel()->text() != model.name(path)) out += "  ^ shows the wrong row\n";
    }
    if (auto selected = t.indexPathForSelectedRow()) out += "selected " + model.name(*selected) + "\n";
    return out;
}

TEST_F(TableViewTest, RowUpdatesShowTheRightCellsAtTheRightTopsAndAskOnlyTheChangedRows) {
    struct Case {
        const char* name;
        double offset;
        std::function<void(NamedRows&, ui::TableView&)> update;
        Log heightsAsked;
    };
    // Inserts names "new<row>" in ascending order, so each index counts in the numbering after the
    // earlier inserts, and gives each new name its height.
    const auto insertAt = [](std::vector<std::size_t> rows, std::size_t section, double height) {
        return [=](NamedRows& model, ui::TableView& t) {
            std::vector<IndexPath> paths;
            for (std::size_t row : rows) {
                const std::string name = fmt::format("new{}", row);
                auto& list = model.sections[section];
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(row), name);
                model.heights[name] = height;
                paths.push_back({section, row});
            }
            t.insertRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Automatic);
        };
    };
    // Erases from the highest index down so earlier erasures do not shift later ones; the paths
    // therefore count in the numbering before the delete.
    const auto deleteAt = [](std::vector<std::size_t> rows, std::size_t section) {
        return [=](NamedRows& model, ui::TableView& t) {
            std::vector<IndexPath> paths;
            auto& list = model.sections[section];
            for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(*row));
                paths.push_back({section, *row});
            }
            t.deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Automatic);
        };
    };
    // Section 0: a0..a39, every third row 60 high; section 1: b0..b9. Row a12 is selected.
    const Case cases[] = {
        {"insert two in the middle of the view", 400, insertAt({9, 11}, 0, 70), {"new9", "new11"}},
        {"insert above the view", 400, insertAt({0, 1}, 0, 30), {"new0", "new1"}},
        {"insert in the next section", 1500, insertAt({3}, 1, 50), {"new3"}},
        {"append to the last section", 1500, insertAt({10}, 1, 44), {"new10"}},
        {"delete in the middle of the view, the selected row too", 400, deleteAt({10, 12, 13}, 0), {}},
        {"delete above the view", 400, deleteAt({0, 2}, 0), {}},
        {"delete every row in view", 400, deleteAt({8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 0), {}},
        {"reload a row with a new height",
         400,
         [](NamedRows& model, ui::TableView& t) {
             // The reloaded row gets a new name and a 90 height, so only its height should be
             // asked.
             model.sections[0][11] = "a11 again";
             model.heights["a11 again"] = 90;
             t.reloadRowsAtIndexPaths({{0, 11}}, ui::TableViewRowAnimation::None);
         },
         {"a11 again"}},
        {"counts that disagree with the update reload everything",
         400,
         [](NamedRows& model, ui::TableView& t) {
             // The model gains two rows but the table is told of one, so it reloads everything and
             // the asked lists are not checked.
             model.sections[0].insert(model.sections[0].begin() + 5, {"x", "y"});
             t.insertRowsAtIndexPaths({{0, 5}}, ui::TableViewRowAnimation::None);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_shared<NamedRows>();
        model->sections.resize(2);
        for (int r = 0; r < 40; ++r) {
            model->sections[0].push_back(fmt::format("a{}", r));
            if (r % 3 == 0) model->heights[model->sections[0].back()] = 60;
        }
        for (int r = 0; r < 10; ++r) model->sections[1].push_back(fmt::format("b{}", r));
        // Builds a table over the same model, scrolled to the offset and laid out, without a
        // window.
        const auto show = [&](double offset) {
            auto t = ui::TableView::create(Rect{0, 0, 320, 440});
            t->dataSource = model;
            t->delegate = model;
            t->setContentOffset({0, offset});
            t->layoutIfNeeded();
            return t;
        };
        auto t = show(c.offset);
        // The selection is set and the logs cleared before the update, so the logs hold only what
        // the update caused.
        t->selectRowAtIndexPath(IndexPath{0, 12}, false, ui::TableViewScrollPosition::None);
        model->heightsAsked.clear();
        model->cellsAsked.clear();
        std::vector<std::string> shownBefore;
        // The texts shown before the update; a row still in view afterwards must not be asked for
        // a new cell.
        for (const auto& cell : t->visibleCells()) shownBefore.push_back(cell->textLabel()->text());

        c.update(*model, *t);
        t->layoutIfNeeded();
        const std::string updated = shownRows(*t, *model);
        // The full-reload case is known only by its name, so renaming it changes what is checked.
        const bool reloaded = std::string(c.name).find("reload everything") != std::string::npos;
        if (!reloaded) {
            EXPECT_EQ(model->heightsAsked, c.heightsAsked);
            // Rows that stay in view keep their cells; only rows new to the view are asked.
            for (const auto& asked : model->cellsAsked) {
                EXPECT_EQ(std::count(shownBefore.begin(), shownBefore.end(), asked), 0) << asked << " was asked again";
            }
        }

        // A table built afresh from the same rows shows the same (the selection aside).
        auto fresh = show(c.offset);
        // A fresh table has no selection, so it is copied across for the texts to match.
        if (auto selected = t->indexPathForSelectedRow()) fresh->selectRowAtIndexPath(selected, false, ui::TableViewScrollPosition::None);
        EXPECT_EQ(updated, shownRows(*fresh, *model));
        EXPECT_EQ(updated.find("wrong row"), std::string::npos) << updated;
        // a12 is deleted in some cases; it must show as selected exactly when it survives and
        // nothing reloaded everything.
        const bool selectedKept = std::find(model->sections[0].begin(), model->sections[0].end(), "a12") != model->sections[0].end();
        EXPECT_EQ(updated.find("selected a12") != std::string::npos, selectedKept && !reloaded) << updated;
    }
}

TEST_F(TableViewTest, HeightsAreAskedOncePerReloadAndNotWhileScrolling) {
    auto model = std::make_shared<NamedRows>();
    model->sections = {{}};
    // 1000 rows of the default 44 make the content 44000 high.
    for (int r = 0; r < 1000; ++r) model->sections[0].push_back(fmt::format("r{}", r));
    auto t = ui::TableView::create(Rect{0, 0, 320, 440});
    t->dataSource = model;
    t->delegate = model;
    t->layoutIfNeeded();
    // The first layout asks every row's height once.
    EXPECT_EQ(model->heightsAsked.size(), 1000u);
    for (double y : {0.0, 5000.0, 43999.0, 20000.0}) {
        t->setContentOffset({0, y});
        t->layoutIfNeeded();
        const auto shown = t->indexPathsForVisibleRows();
        ASSERT_FALSE(shown.empty());
        // The first visible row is the offset divided by 44, rounded down; at 5000 that is row
        // 113.
        EXPECT_EQ(shown.front().row, static_cast<std::size_t>(y / 44)) << y;
        // The last visible row holds the view's bottom edge, capped at 999; at offset 0 that is (0
        // + 439) / 44, row 9.
        EXPECT_EQ(shown.back().row, std::min<std::size_t>(999, static_cast<std::size_t>((y + 440 - 1) / 44))) << y;
    }
    EXPECT_EQ(model->heightsAsked.size(), 1000u) << "scrolling asks no heights";
    t->reloadData();
    t->layoutIfNeeded();
    // A reload asks all 1000 heights again, for 2000 in total.
    EXPECT_EQ(model->heightsAsked.size(), 2000u);
}

}  // namespace
