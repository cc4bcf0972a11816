#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusableCells.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapTarget.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// Where a table's rows come from. The row count and the cells are required; the rest optional.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::size_t numberOfSectionsInTableView(TableView&) { return 1; }
    virtual std::size_t numberOfRowsInSection(TableView&, std::size_t section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) = 0;
    // Empty: no title.
    virtual std::string titleForHeaderInSection(TableView&, std::size_t /*section*/) { return {}; }
    virtual std::string titleForFooterInSection(TableView&, std::size_t /*section*/) { return {}; }
    // The titles of the index bar along the right edge; none: no bar.
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
    virtual std::size_t sectionForSectionIndexTitle(TableView&, const std::string& /*title*/, std::size_t index) {
        return index;
    }
};

// What a table tells and asks its delegate (which is also its scroll view delegate). Every
// method is optional: heights default to the table's own (kAutomaticDimension asks the table).
class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    static constexpr double kAutomaticDimension = -1;

    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    virtual double heightForHeaderInSection(TableView&, std::size_t /*section*/) { return kAutomaticDimension; }
    virtual double heightForFooterInSection(TableView&, std::size_t /*section*/) { return kAutomaticDimension; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, std::size_t /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, std::size_t /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
};

// A vertical list of rows in sections, with optional section headers and footers and a
// header and footer for the whole table. Only the rows inside the bounds have cells: they are
// asked of the data source when they come into view (at layout, or when code asks for visible
// cells) and go back to the reuse pool when they leave it. A tap on a row selects it.
// Default heights: rows 44; a section header or footer with a title or view takes
// sectionHeaderHeight / sectionFooterHeight (plain 22, grouped 28), one without takes 0 in a
// plain table and 10 in a grouped one.
class TableView : public ScrollView, public TapTarget {
public:
    static std::shared_ptr<TableView> create(const Rect& frame, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    std::weak_ptr<TableViewDataSource> dataSource;
    // The scroll view's delegate, seen as a table delegate (nullptr when it is not one).
    std::shared_ptr<TableViewDelegate> tableDelegate() const;

    double rowHeight = 44;
    double sectionHeaderHeight = 22;
    double sectionFooterHeight = 22;
    TableViewCellSeparatorStyle separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor = Color::rgba(0.78, 0.78, 0.8);
    EdgeInsets separatorInset{0, 15, 0, 0};
    bool allowsSelection = true;

    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    // Fills the bounds behind the rows and stays in place while they scroll.
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // Reuse. A registered factory makes a cell when the pool has none of that identifier.
    void registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory);
    // A pooled cell (prepared for reuse), else a registered one, else nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    // Asks the data source again; drops the selection.
    void reloadData();
    // Row updates: the data source already holds the new rows. Only the rows named are asked
    // for their heights; the rows after them move, keeping their cells and the selection.
    // Inserted index paths are the rows' new positions, deleted ones their old positions.
    // When the data source's row counts do not agree with the update, the table reloads.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    // A deleted selected row drops the selection.
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    // The rows are asked again for their heights and cells.
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);

    std::size_t numberOfSections();
    std::size_t numberOfRowsInSection(std::size_t section);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForHeaderInSection(std::size_t section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    // The cell of a row in view; nullptr for rows out of view.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection by code tells the delegate nothing.
    std::optional<IndexPath> indexPathForSelectedRow() const { return cells_.selected(); }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    std::vector<std::string> sectionIndexTitles();
    // A touch on the index bar's title at `index`: scrolls the section the data source names
    // to the top. False when there is no such title.
    bool touchSectionIndexTitle(std::size_t index);

    // A tap on a row selects it (the row selected before is deselected first) and tells the
    // delegate. False when no row is under the point or selection is off.
    bool tapAt(Point pointInView, int tapCount) override;
    void layoutSubviews() override;
    std::string describe() const override;

protected:
    TableView(const Rect& frame, TableViewStyle style);

private:
    // The geometry of a section. Heights are asked once (on reload, or for the rows an update
    // names); tops are running sums of the heights, redone from the first changed row down.
    struct Section {
        double headerTop = 0;
        double headerHeight = 0;
        std::shared_ptr<View> headerView;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        double footerTop = 0;
        double footerHeight = 0;
        std::shared_ptr<View> footerView;

        double bottom() const { return footerTop + footerHeight; }
    };
    // An update's index paths: by section, the rows in ascending order.
    using RowsBySection = std::map<std::size_t, std::vector<std::size_t>>;

    void ensureGeometry();
    void buildGeometry();
    // Recomputes the tops from `section`'s first row `row` to the end, and the content height.
    void placeFrom(std::size_t section, std::size_t row);
    double askRowHeight(TableViewDelegate* delegate, const IndexPath& indexPath);
    // Nothing when an index path names no section.
    std::optional<RowsBySection> rowsBySection(const std::vector<IndexPath>& indexPaths) const;
    // An update before the first layout: there is nothing to move, so the geometry is built anew.
    void reloadGeometryKeepingSelection();
    // Whether the data source's row counts are the ones the geometry now holds.
    bool agreesWithDataSource(const RowsBySection& changed);
    std::shared_ptr<View> supplementaryView(bool header, std::size_t section);
    // The sections [first, last) that reach into the band from `top` to `bottom`.
    std::pair<std::size_t, std::size_t> sectionsWithin(double top, double bottom) const;
    void updateVisibleViews();
    void placeSupplementary(std::map<std::size_t, std::shared_ptr<View>>& shown, bool header, const Rect& visible,
                            std::pair<std::size_t, std::size_t> sections);
    void recycleVisibleCells();

    TableViewStyle style_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    ReusableCells<TableViewCell> cells_;
    std::map<std::size_t, std::shared_ptr<View>> shownHeaders_;
    std::map<std::size_t, std::shared_ptr<View>> shownFooters_;
    std::vector<Section> sections_;
    std::vector<std::string> indexTitles_;
    bool geometryValid_ = false;
    bool updating_ = false;
};

}  // namespace ui
