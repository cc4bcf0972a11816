/*
 * Tests the collection view with a flow layout: item frames and content size, cell reuse while
 * scrolling, tap selection, offset clamping on reload, and the visible-item and hit-test queries,
 * checked against every item's frame. Tiles is both data source and delegate. It tags each cell
 * with section*100+row, counts the cells its registered factory makes, and logs header requests
 * and selection changes. The fixture sets up a 320-by-400 view inside a window, with 90-point
 * items, 10-point insets and 10-point line spacing.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::IndexPath;
using ui::Rect;
using Log = std::vector<std::string>;

class Tile : public ui::CollectionViewCell {
public:
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};

class Tiles : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    // One section of 40 items unless a test replaces it; the number of entries is the number of
    // sections.
    std::vector<std::size_t> counts{40};
    int made = 0;
    Log log;

    std::size_t numberOfSectionsInCollectionView(ui::CollectionView&) override { return counts.size(); }
    std::size_t numberOfItemsInSection(ui::CollectionView&, std::size_t section) override { return counts[section]; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view, const IndexPath& path) override {
        auto cell = view.dequeueReusableCell("tile", path);
        // The tag lets a test see which item a reused cell now shows; for example, item 14 of
        // section 0 gets tag 14.
        cell->tag = int(path.section * 100 + path.row);
        return cell;
    }
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView& view,
                                                                                  const std::string& kind,
                                                                                  const IndexPath& path) override {
        log.push_back(fmt::format("{} {}", kind == ui::kCollectionElementKindSectionHeader ? "header" : "footer", path.section));
        return view.dequeueReusableSupplementaryView(kind, "title", path);
    }
    void didSelectItemAtIndexPath(ui::CollectionView&, const IndexPath& p) override {
        log.push_back(fmt::format("select {}.{}", p.section, p.row));
    }
    void didDeselectItemAtIndexPath(ui::CollectionView&, const IndexPath& p) override {
        log.push_back(fmt::format("deselect {}.{}", p.section, p.row));
    }
};

class CollectionViewTest : public ::testing::Test {
protected:
    CollectionViewTest() {
        // 320 wide, insets 10: three 90-point items per line with 15-point gaps.
        layout->itemSize = {90, 90};
        layout->sectionInset = {10, 10, 10, 10};
        layout->minimumLineSpacing = 10;
        view->dataSource = tiles;
        view->delegate = tiles;
        // The factory is only called when no reusable cell is free, so made counts new cells
        // rather than requests.
        view->registerCell("tile", [this] {
            ++tiles->made;
            return ui::make<Tile>();
        });
        view->registerSupplementaryView(ui::kCollectionElementKindSectionHeader, "title",
                                        [] { return ui::make<ui::CollectionReusableView>(); });
        window->addSubview(view);
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::CollectionViewFlowLayout> layout = ui::CollectionViewFlowLayout::create();
    // Field initializers run before the constructor body, so layout, view and tiles already exist
    // when the constructor configures them.
    std::shared_ptr<ui::CollectionView> view = ui::CollectionView::create(Rect{0, 0, 320, 400}, layout);
    std::shared_ptr<Tiles> tiles = std::make_shared<Tiles>();
};

TEST_F(CollectionViewTest, TheFlowLayoutFillsLinesAndCentresALoneItem) {
    tiles->counts = {4, 1};
    layout->headerReferenceSize = {0, 30};
    // A 30-point header plus the 10-point inset puts the first line at y 40; the columns start at
    // x 10, 115 and 220.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 0}), (Rect{10, 40, 90, 90}));
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 2}), (Rect{220, 40, 90, 90}));
    // The second line starts 90 + 10 lower, at 140, and a lone item is centred: (320 - 90) / 2 =
    // 115.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 3}), (Rect{115, 140, 90, 90})) << "alone on its line";
    // Section 1: header at 240, item below the header and the inset.
    EXPECT_EQ(view->frameForItemAtIndexPath({1, 0}), (Rect{115, 280, 90, 90}));
    // Section 1's item ends at 370, and the 10-point bottom inset makes 380.
    EXPECT_EQ(view->contentSize(), (ui::Size{320, 380}));
    view->layoutIfNeeded();
    // Headers are requested only during layout, for both sections, and not by the frame queries
    // before it.
    EXPECT_EQ(tiles->log, (Log{"header 0", "header 1"}));
}

TEST_F(CollectionViewTest, ItemsOutOfViewGiveTheirCellsToThoseComingIn) {
    view->layoutIfNeeded();
    // Lines every 100 points from 10: four lines reach into 400 points.
    EXPECT_EQ(view->indexPathsForVisibleItems().size(), 12u);
    EXPECT_EQ(tiles->made, 12);
    view->setContentOffset({0, 400});
    view->layoutIfNeeded();
    EXPECT_EQ(tiles->made, 12) << "lines 4 to 7 show in the cells of lines 0 to 3";
    auto cell = std::static_pointer_cast<Tile>(view->cellForItemAtIndexPath({0, 14}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tag, 14);
    EXPECT_EQ(view->cellForItemAtIndexPath({0, 0}), nullptr);
}

TEST_F(CollectionViewTest, ATapSelectsTheItemUnderIt) {
    view->layoutIfNeeded();
    EXPECT_TRUE(view->tapAt({50, 50}, 1));
    // x 260 falls in the third column (220 to 310) and y 150 in the second line (110 to 200),
    // which is item 5; selecting it first deselects item 0.
    EXPECT_TRUE(view->tapAt({260, 150}, 1));
    // x 105 lies in the 15-point gap between the first column, which ends at 100, and the second,
    // which starts at 115.
    EXPECT_FALSE(view->tapAt({105, 50}, 1)) << "between items";
    EXPECT_EQ(tiles->log, (Log{"select 0.0", "deselect 0.0", "select 0.5"}));
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 5}}));
    EXPECT_TRUE(view->cellForItemAtIndexPath({0, 5})->isSelected());
    view->reloadData();
    EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
}

TEST_F(CollectionViewTest, AReloadWithLessContentBringsAnOffsetBeyondItsEndBack) {
    // 40 items: 14 lines, content 1400 high; 400 in view.
    struct Case { const char* name; std::size_t count; double offset; double expected; };
    // For 20 items there are 7 lines and 710 points of content, so the largest offset is 710 - 400
    // = 310 and 900 is pulled back to it. Three items fit on one line, shorter than the view, so
    // the offset returns to 0.
    const Case cases[] = {
        {"fewer lines than fill the view", 3, 900, 0},
        {"still more than the view", 20, 900, 310},   // 7 lines: content 710
        {"an offset within the new content stays", 20, 250, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tiles->counts = {40};
        view->reloadData();
        view->setContentOffset({0, c.offset});
        tiles->counts = {c.count};
        view->reloadData();
        EXPECT_EQ(view->contentOffset(), (ui::Point{0, c.expected}));
        EXPECT_EQ(view->indexPathsForVisibleItems().empty(), false) << "items are in view";
    }
    tiles->counts = {40};
    view->reloadData();
    view->setContentOffset({0, 900});
    // While the view is being dragged, a reload leaves an out-of-range offset where it is.
    ASSERT_TRUE(view->beginDragging());
    tiles->counts = {3};
    view->reloadData();
    EXPECT_EQ(view->contentOffset().y, 900) << "a finger on the view keeps it where it is";
}

// Items of varied sizes: a line is as high as its tallest item, and the others sit in its middle.
class MixedTiles : public Tiles {
public:
    ui::Size sizeForItemAtIndexPath(ui::CollectionView&, const ui::CollectionViewFlowLayout&, const IndexPath& p) override {
        // Widths cycle through 60, 80 and 100 with row % 3, and heights step by 15 from 40 with
        // (row*7) % 5; row 1, for example, is 80 by 70.
        return {60.0 + static_cast<double>(p.row % 3) * 20, 40.0 + static_cast<double>((p.row * 7) % 5) * 15};
    }
};

TEST_F(CollectionViewTest, TheItemsInViewAndUnderAPointAreThoseWhoseFramesSaySo) {
    auto mixed = std::make_shared<MixedTiles>();
    mixed->counts = {25, 0, 40, 7};
    layout->headerReferenceSize = {0, 24};
    view->dataSource = mixed;
    view->delegate = mixed;
    view->reloadData();
    // bottom is the largest offset, and the test needs the content to be more than 1000 points
    // taller than the view.
    const double bottom = view->contentSize().height - view->bounds().height();
    ASSERT_GT(bottom, 1000);
    // The offsets include fractional ones and the very bottom of the content.
    for (double y : {0.0, 37.5, 333.0, 900.0, 1000.25, bottom}) {
        SCOPED_TRACE(y);
        view->setContentOffset({0, y});
        view->layoutIfNeeded();
        // Every item's frame, checked one by one.
        std::vector<std::pair<IndexPath, Rect>> frames;
        for (std::size_t s = 0; s < mixed->counts.size(); ++s) {
            for (std::size_t i = 0; i < mixed->counts[s]; ++i) frames.push_back({{s, i}, view->frameForItemAtIndexPath({s, i})});
        }
        std::vector<IndexPath> inView;
        for (const auto& [path, frame] : frames) {
            // An item counts as in view when its frame intersects the bounds, which move with the
            // content offset.
            if (frame.intersects(view->bounds())) inView.push_back(path);
        }
        EXPECT_EQ(view->indexPathsForVisibleItems(), inView);
        for (double x = 5; x < 320; x += 23) {
            // dy 399 probes the last row of points inside the 400-point view.
            for (double dy : {0.0, 45.0, 190.0, 399.0}) {
                const ui::Point point{x, y + dy};
                std::optional<IndexPath> under;
                for (const auto& [path, frame] : frames) {
                    // The first item whose frame contains the point is the expected answer; under
                    // stays empty when the point is in no item.
                    if (!under && frame.contains(point)) under = path;
                }
                EXPECT_EQ(view->indexPathForItemAtPoint(point), under) << x << "," << point.y;
            }
        }
    }
}

}  // namespace
