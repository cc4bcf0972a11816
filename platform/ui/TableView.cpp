/*
 * Lays out a scrolling list of sections and rows from a data source and a delegate, and keeps
 * views only for the rows, headers and footers in view. buildGeometry asks for every section's
 * header, row and footer heights. placeFrom turns those heights into running tops and sets the
 * content size from them. updateVisibleViews binary-searches the tops for what lies in the bounds
 * and hands the wanted rows to cells_. Row inserts, deletes and reloads edit the stored geometry
 * in place, check the counts against the data source, remap cells and re-place from the first
 * change; any mismatch falls back to reloadData. Queries build geometry lazily through
 * ensureGeometry.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <fmt/format.h>
#include <set>

#include "platform/ui/Label.h"

namespace ui {
namespace {

// The header and footer height a grouped table starts with, used for a section that has a view.
constexpr double kGroupedSupplementaryHeight = 28;
constexpr double kGroupedGap = 10;   // an untitled header or footer of a grouped table

// The view a table makes for a section title.
std::shared_ptr<View> titleView(const std::string& title, TableViewStyle style) {
    // The 320 width is only a starting size; the label's flexible masks follow whatever frame the
    // table gives the view later.
    auto view = make<View>(Rect{0, 0, 320, 22});
    if (style == TableViewStyle::Plain) view->setBackgroundColor(Color::white(0.97));
    auto label = make<Label>(Rect{15, 0, 290, 22});
    label->setText(title);
    label->font = style == TableViewStyle::Plain ? Font::boldSystem(17) : Font::system(14);
    if (style == TableViewStyle::Grouped) label->textColor = Color::rgba(0.43, 0.43, 0.45);
    label->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    view->addSubview(label);
    return view;
}

// The first index of [0, count) at which `holds` turns true (it is false before, true after).
template <class Predicate>
std::size_t firstWhere(std::size_t count, Predicate holds) {
    // Example: with count 5 and holds true from 3 on, middle 2 is false so low becomes 3, middle 4
    // is true so high becomes 4, middle 3 is true so high becomes 3, and the result is 3. If holds
    // is never true, the result is count.
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        // Adding half the gap to low keeps the sum from overflowing.
        const std::size_t middle = low + (high - low) / 2;
        if (holds(middle)) high = middle;
        else low = middle + 1;
    }
    return low;
}

}  // namespace

// By default every row gets the table's rowHeight.
double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath&) { return tableView.rowHeight; }

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    if (style == TableViewStyle::Grouped) {
        sectionHeaderHeight = kGroupedSupplementaryHeight;
        sectionFooterHeight = kGroupedSupplementaryHeight;
    }
}

std::shared_ptr<TableView> TableView::create(const Rect& frame, TableViewStyle style) {
    return make<TableView>(frame, style);
}

std::shared_ptr<TableViewDelegate> TableView::tableDelegate() const {
    // Null unless the scroll delegate also implements TableViewDelegate.
    return std::dynamic_pointer_cast<TableViewDelegate>(scrollDelegate());
}

// ---- Supplementary views ----

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    // The table header's height offsets every section, so all tops are rebuilt.
    replaceSubview(tableHeaderView_, std::move(view));
    buildGeometry();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    // The table footer's height adds to the content size, so the geometry is rebuilt.
    replaceSubview(tableFooterView_, std::move(view));
    buildGeometry();
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    // The background takes no part in the geometry, so a layout that frames it to the bounds is
    // enough.
    replaceSubview(backgroundView_, std::move(view), true);
    setNeedsLayout();
}

// ---- Reuse ----

void TableView::registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory) {
    cells_.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    return cells_.dequeue(identifier);
}

void TableView::recycleVisibleCells() {
    // Every cell goes back to the pool and every shown header and footer leaves the table, so the
    // next update starts empty.
    cells_.recycleAll();
    for (auto* supplementary : {&shownHeaders_, &shownFooters_}) {
        for (const auto& [section, view] : *supplementary) view->removeFromSuperview();
        supplementary->clear();
    }
}

// ---- Data ----

void TableView::reloadData() {
    // Selection is cleared first, since old index paths may name other rows after the reload.
    cells_.setSelected(std::nullopt);
    recycleVisibleCells();
    buildGeometry();
    setNeedsLayout();
}

std::optional<TableView::RowsBySection> TableView::rowsBySection(const std::vector<IndexPath>& indexPaths) const {
    // Groups index paths by section, with each section's rows sorted and free of duplicates.
    // Example: {1,3}, {0,2}, {1,3}, {1,0} gives section 0 [2] and section 1 [0, 3]. Any section
    // past the stored ones makes the whole batch nullopt.
    RowsBySection rows;
    for (const IndexPath& indexPath : indexPaths) {
        if (indexPath.section >= sections_.size()) return std::nullopt;
        rows[indexPath.section].push_back(indexPath.row);
    }
    for (auto& [section, list] : rows) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return rows;
}

bool TableView::agreesWithDataSource(const RowsBySection& changed) {
    auto source = dataSource.lock();
    // Row counts are compared only for the changed sections, and against geometry that has already
    // been edited.
    if (!source || source->numberOfSectionsInTableView(*this) != sections_.size()) return false;
    for (const auto& [section, list] : changed) {
        if (source->numberOfRowsInSection(*this, section) != sections_[section].rowTops.size()) return false;
    }
    return true;
}

double TableView::askRowHeight(TableViewDelegate* delegate, const IndexPath& indexPath) {
    const double height = delegate ? delegate->heightForRowAtIndexPath(*this, indexPath) : rowHeight;
    // A negative height from the delegate falls back to rowHeight.
    return height < 0 ? rowHeight : height;
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    // With no geometry yet there is nothing to edit in place, so everything is rebuilt. Unlike
    // reloadData, this keeps the selection.
    if (!geometryValid_) return reloadGeometryKeepingSelection();
    // Keeps the table alive while data source and delegate calls run.
    const auto self = shared_from_this();
    const auto inserted = rowsBySection(indexPaths);
    if (!inserted) return reloadData();
    if (inserted->empty()) return;
    // In ascending new positions each insertion lands after the rows that end up before it.
    for (const auto& [section, list] : *inserted) {
        Section& geometry = sections_[section];
        for (std::size_t row : list) {
            if (row > geometry.rowTops.size()) return reloadData();
            // Example: inserting rows 1 and 3 into a 3-row section puts a placeholder at 1, giving
            // 4 rows, then at 3. A row past the current end cannot be placed, so the table reloads
            // instead.
            geometry.rowTops.insert(geometry.rowTops.begin() + static_cast<std::ptrdiff_t>(row), 0);
            geometry.rowHeights.insert(geometry.rowHeights.begin() + static_cast<std::ptrdiff_t>(row), 0);
        }
    }
    // The placeholders make the section counts comparable with the data source's new counts.
    if (!agreesWithDataSource(*inserted)) return reloadData();
    auto d = tableDelegate();
    for (const auto& [section, list] : *inserted) {
        // Heights are asked only after the counts agree, so the delegate sees the new rows.
        for (std::size_t row : list) sections_[section].rowHeights[row] = askRowHeight(d.get(), {section, row});
    }
    // Each old row moves down one for every inserted position at or before it. Example: with
    // inserts at 1 and 3, old row 2 passes 1 and becomes 3, then passes 3 and becomes 4.
    cells_.remap([&](IndexPath indexPath) -> std::optional<IndexPath> {
        if (auto it = inserted->find(indexPath.section); it != inserted->end()) {
            for (std::size_t row : it->second) {
                if (row <= indexPath.row) ++indexPath.row;
            }
        }
        return indexPath;
    });
    // Tops are recomputed from the first entry's first changed row onward; rows above it keep
    // their tops.
    placeFrom(inserted->begin()->first, inserted->begin()->second.front());
    setNeedsLayout();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    if (!geometryValid_) return reloadGeometryKeepingSelection();
    const auto self = shared_from_this();
    const auto deleted = rowsBySection(indexPaths);
    if (!deleted) return reloadData();
    if (deleted->empty()) return;
    for (const auto& [section, list] : *deleted) {
        Section& geometry = sections_[section];
        // Rows are sorted, so checking the last one covers the whole list.
        if (list.back() >= geometry.rowTops.size()) return reloadData();
        // Erasing from the highest row down keeps the positions of the lower rows valid.
        for (auto row = list.rbegin(); row != list.rend(); ++row) {
            geometry.rowTops.erase(geometry.rowTops.begin() + static_cast<std::ptrdiff_t>(*row));
            geometry.rowHeights.erase(geometry.rowHeights.begin() + static_cast<std::ptrdiff_t>(*row));
        }
    }
    if (!agreesWithDataSource(*deleted)) return reloadData();
    cells_.remap([&](IndexPath indexPath) -> std::optional<IndexPath> {
        auto it = deleted->find(indexPath.section);
        if (it == deleted->end()) return indexPath;
        const auto& list = it->second;
        // A deleted row's cell is dropped. Any other row moves up by the number of deleted rows
        // below it. Example: with deletes at 1 and 3, old row 4 finds two smaller entries and
        // becomes 2, while old row 3 is dropped.
        const auto before = std::lower_bound(list.begin(), list.end(), indexPath.row);
        if (before != list.end() && *before == indexPath.row) return std::nullopt;
        indexPath.row -= static_cast<std::size_t>(before - list.begin());
        return indexPath;
    });
    placeFrom(deleted->begin()->first, deleted->begin()->second.front());
    setNeedsLayout();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    if (!geometryValid_) return reloadGeometryKeepingSelection();
    const auto self = shared_from_this();
    const auto reloaded = rowsBySection(indexPaths);
    if (!reloaded) return reloadData();
    if (reloaded->empty()) return;
    for (const auto& [section, list] : *reloaded) {
        // Only the last, highest row of each list needs the range check.
        if (list.back() >= sections_[section].rowTops.size()) return reloadData();
    }
    if (!agreesWithDataSource(*reloaded)) return reloadData();
    auto d = tableDelegate();
    for (const auto& [section, list] : *reloaded) {
        for (std::size_t row : list) {
            sections_[section].rowHeights[row] = askRowHeight(d.get(), {section, row});
            // Recycling the row's cell makes the next update ask the data source for a fresh one.
            cells_.recycleAt({section, row});
        }
    }
    placeFrom(reloaded->begin()->first, reloaded->begin()->second.front());
    setNeedsLayout();
}

void TableView::reloadGeometryKeepingSelection() {
    recycleVisibleCells();
    buildGeometry();
    setNeedsLayout();
}

std::shared_ptr<View> TableView::supplementaryView(bool header, std::size_t section) {
    auto source = dataSource.lock();
    auto d = tableDelegate();
    std::shared_ptr<View> view;
    // A delegate's view comes first. Otherwise a non-empty title from the data source becomes a
    // titleView; with neither, the section has no view.
    if (d) view = header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section);
    if (!view && source) {
        const std::string title = header ? source->titleForHeaderInSection(*this, section)
                                         : source->titleForFooterInSection(*this, section);
        if (!title.empty()) view = titleView(title, style_);
    }
    return view;
}

void TableView::buildGeometry() {
    indexTitles_.clear();
    const auto self = shared_from_this();
    auto source = dataSource.lock();
    // Without a data source nothing is loaded yet: the first layout after one is set loads it.
    geometryValid_ = source != nullptr;
    auto d = tableDelegate();
    const std::size_t count = source ? source->numberOfSectionsInTableView(*this) : 0;
    // Every field is set again below; the row lists keep their storage from the last build.
    sections_.resize(count);
    for (std::size_t s = 0; s < count; ++s) {
        Section& section = sections_[s];
        section.headerView = supplementaryView(true, s);
        double height = d ? d->heightForHeaderInSection(*this, s) : TableViewDelegate::kAutomaticDimension;
        // A negative height picks a default: sectionHeaderHeight when there is a view, else
        // kGroupedGap for grouped or 0 for plain. Example: a grouped table with no delegate and a
        // titled header gets 28 by default.
        if (height < 0) height = section.headerView ? sectionHeaderHeight : (style_ == TableViewStyle::Grouped ? kGroupedGap : 0);
        section.headerHeight = height;
        // source is non-null here, since count is 0 without one.
        const std::size_t rows = source->numberOfRowsInSection(*this, s);
        section.rowHeights.resize(rows);
        section.rowTops.resize(rows);
        for (std::size_t r = 0; r < rows; ++r) section.rowHeights[r] = askRowHeight(d.get(), {s, r});
        section.footerView = supplementaryView(false, s);
        height = d ? d->heightForFooterInSection(*this, s) : TableViewDelegate::kAutomaticDimension;
        // Footers pick their defaults the same way as headers.
        if (height < 0) height = section.footerView ? sectionFooterHeight : (style_ == TableViewStyle::Grouped ? kGroupedGap : 0);
        section.footerHeight = height;
    }
    if (source) indexTitles_ = source->sectionIndexTitlesForTableView(*this);
    // Every top is placed again from the start.
    placeFrom(0, 0);
}

void TableView::placeFrom(std::size_t first, std::size_t row) {
    const double tableHeaderHeight = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    // The running sum goes on from the bottom of what stays in place.
    double y = tableHeaderHeight;
    // Example: resuming at first 2, row 3 starts where row 2 ends. Resuming at first 2, row 0
    // starts at section 1's bottom().
    if (first < sections_.size() && row > 0) {
        y = sections_[first].rowTops[row - 1] + sections_[first].rowHeights[row - 1];
    } else if (first > 0 && first <= sections_.size()) {
        y = sections_[first - 1].bottom();
    }
    for (std::size_t s = first; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        std::size_t r = 0;
        // Resuming mid-section keeps the header top already placed; otherwise the header goes
        // before the rows.
        if (s == first && row > 0) {
            r = row;
        } else {
            section.headerTop = y;
            y += section.headerHeight;
        }
        for (; r < section.rowTops.size(); ++r) {
            section.rowTops[r] = y;
            y += section.rowHeights[r];
        }
        section.footerTop = y;
        y += section.footerHeight;
    }
    if (tableFooterView_) y += tableFooterView_->frame().height();
    // The content width follows the bounds, and the height is the total of everything placed.
    setContentSize({bounds().width(), y});
}

void TableView::ensureGeometry() {
    // Builds only while geometry is invalid, which after buildGeometry means only while there is
    // no data source.
    if (!geometryValid_) buildGeometry();
}

std::size_t TableView::numberOfSections() {
    ensureGeometry();
    return sections_.size();
}

std::size_t TableView::numberOfRowsInSection(std::size_t section) {
    ensureGeometry();
    // A section past the end reads as 0 rows.
    return section < sections_.size() ? sections_[section].rowTops.size() : 0;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) {
    ensureGeometry();
    if (indexPath.section >= sections_.size()) return {};
    const Section& section = sections_[indexPath.section];
    if (indexPath.row >= section.rowTops.size()) return {};
    return {0, section.rowTops[indexPath.row], bounds().width(), section.rowHeights[indexPath.row]};
}

Rect TableView::rectForHeaderInSection(std::size_t index) {
    ensureGeometry();
    if (index >= sections_.size()) return {};
    return {0, sections_[index].headerTop, bounds().width(), sections_[index].headerHeight};
}

std::pair<std::size_t, std::size_t> TableView::sectionsWithin(double top, double bottom) const {
    // Returns a half-open range. It runs from the first section whose bottom lies below top to the
    // first one after it whose header starts at or below bottom. This relies on sections growing
    // downward in order.
    const auto first = std::partition_point(sections_.begin(), sections_.end(),
                                            [&](const Section& section) { return section.bottom() <= top; });
    const auto last = std::partition_point(first, sections_.end(),
                                           [&](const Section& section) { return section.headerTop < bottom; });
    return {static_cast<std::size_t>(first - sections_.begin()), static_cast<std::size_t>(last - sections_.begin())};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureGeometry();
    if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
    // With top and bottom both at the point, first is the first section that ends below it.
    const std::size_t first = sectionsWithin(point.y, point.y).first;
    // Sections are scanned until one's header starts below the point. A point in a header, a
    // footer or a zero-height row matches nothing.
    for (std::size_t s = first; s < sections_.size() && sections_[s].headerTop <= point.y; ++s) {
        const Section& section = sections_[s];
        // The last row whose top is at or above the point; it holds the point unless it ends above it.
        const auto after = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        if (after == section.rowTops.begin()) continue;
        const std::size_t r = static_cast<std::size_t>(after - section.rowTops.begin()) - 1;
        if (point.y < section.rowTops[r] + section.rowHeights[r]) return IndexPath{s, r};
    }
    return std::nullopt;
}

// ---- Visible views ----

void TableView::updateVisibleViews() {
    // A call that lands here again while an update runs, such as cellForRowAtIndexPath from a data
    // source callback, returns at once.
    if (updating_) return;
    updating_ = true;
    const auto self = shared_from_this();
    ensureGeometry();
    const Rect visible = bounds();
    const double width = visible.width();
    // The content width always follows the bounds, so rows span the table.
    if (contentSize().width != width) setContentSize({width, contentSize().height});
    if (backgroundView_) backgroundView_->setFrame(visible);
    if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().height()});
    if (tableFooterView_) {
        const double height = tableFooterView_->frame().height();
        // The footer sits at the end of the content, which placeFrom extended by the footer's
        // height.
        tableFooterView_->setFrame({0, contentSize().height - height, width, height});
    }

    // Tops only grow, so the rows in view are found by binary search in the sections in view.
    const double top = visible.y();
    const double bottom = visible.maxY();
    // Empty bounds give the range {0, 0}, so every cell, header and footer is put away.
    const auto sections = width > 0 && visible.height() > 0 ? sectionsWithin(top, bottom) : std::pair<std::size_t, std::size_t>{};
    std::set<IndexPath> wanted;
    for (std::size_t s = sections.first; s < sections.second; ++s) {
        const Section& section = sections_[s];
        std::size_t r = firstWhere(section.rowTops.size(),
                                   [&](std::size_t k) { return section.rowTops[k] + section.rowHeights[k] > top; });
        for (; r < section.rowTops.size() && section.rowTops[r] < bottom; ++r) {
            if (section.rowHeights[r] > 0) wanted.insert({s, r});
        }
    }
    auto source = dataSource.lock();
    cells_.showOnly(
        wanted, *this, backgroundView_ ? 1 : 0, [&](const IndexPath& indexPath) { return rectForRowAtIndexPath(indexPath); },
        [&](const IndexPath& indexPath) { return source ? source->cellForRowAtIndexPath(*this, indexPath) : nullptr; },
        [&](TableViewCell& cell, const IndexPath& indexPath) {
            // Sent only for cells that showOnly newly shows or configures, through this callback.
            if (auto d = tableDelegate()) d->willDisplayCell(*this, cell, indexPath);
        });
    // Headers and footers use the same section range as the rows.
    placeSupplementary(shownHeaders_, true, visible, sections);
    placeSupplementary(shownFooters_, false, visible, sections);
    updating_ = false;
}

void TableView::placeSupplementary(std::map<std::size_t, std::shared_ptr<View>>& shown, bool header, const Rect& visible,
                                   std::pair<std::size_t, std::size_t> sections) {
    const auto rectOf = [&](const Section& section) {
        return Rect{0, header ? section.headerTop : section.footerTop, visible.width(),
                    header ? section.headerHeight : section.footerHeight};
    };
    // A section counts as in view only if it has that view and the view's rect meets the visible
    // bounds.
    const auto inView = [&](std::size_t s) {
        if (s >= sections_.size()) return false;
        const Section& section = sections_[s];
        return (header ? section.headerView : section.footerView) && rectOf(section).intersects(visible);
    };
    // Removes first the shown views that have left the range or the bounds, then frames each view
    // in view.
    for (auto it = shown.begin(); it != shown.end();) {
        if (it->first >= sections.first && it->first < sections.second && inView(it->first)) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        it = shown.erase(it);
    }
    for (std::size_t s = sections.first; s < sections.second; ++s) {
        if (!inView(s)) continue;
        const Section& section = sections_[s];
        const auto& view = header ? section.headerView : section.footerView;
        view->setFrame(rectOf(section));
        // A view already in the table is only re-framed, not added again.
        if (view->superview().get() != this) addSubview(view);
        shown[s] = view;
    }
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleViews();
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    // Brings the visible cells up to date first, so a row that has just come into view has a cell.
    updateVisibleViews();
    return cells_.cellAt(indexPath);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    updateVisibleViews();
    return cells_.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    updateVisibleViews();
    return cells_.indexPaths();
}

// Unlike the other cell queries, this does not update the visible cells first.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) { return cells_.indexPathOf(cell); }

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    // Also rejects a section past the end, whose row count reads as 0.
    if (indexPath.row >= numberOfRowsInSection(indexPath.section)) return;
    const Rect row = rectForRowAtIndexPath(indexPath);
    const Rect shown = bounds();
    Point offset = shown.origin;
    switch (position) {
    // Example: with a bounds height of 400 and a row at y 1000 that is 44 high, Top gives 1000,
    // Middle gives 1022 - 200 = 822 and Bottom gives 644.
    case TableViewScrollPosition::Top: offset.y = row.y(); break;
    case TableViewScrollPosition::Middle: offset.y = row.midY() - shown.height() / 2; break;
    case TableViewScrollPosition::Bottom: offset.y = row.maxY() - shown.height(); break;
    case TableViewScrollPosition::None:
        // None scrolls only as far as it must to bring the whole row into view, and not at all if
        // it is already there.
        if (row.y() < shown.y()) offset.y = row.y();
        else if (row.maxY() > shown.maxY()) offset.y = row.maxY() - shown.height();
        break;
    }
    // Keeps the offset inside the scroll range, so rows near either end cannot pull the content
    // past its edges.
    offset.y = std::clamp(offset.y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset(offset, animated);
}

// ---- Selection ----

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool, TableViewScrollPosition position) {
    cells_.select(indexPath);
    // The scroll is not animated.
    if (indexPath && position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, false);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool) { cells_.deselect(indexPath); }

bool TableView::tapAt(Point pointInView, int tapCount) {
    // Only single taps select, and never when allowsSelection is off.
    if (tapCount != 1 || !allowsSelection) return false;
    const auto indexPath = indexPathForRowAtPoint(pointInView);
    if (!indexPath) return false;
    const auto self = shared_from_this();
    // cells_.tap reports any previous selection to didDeselect and the tapped row to didSelect.
    cells_.tap(
        *indexPath,
        [&](const IndexPath& old) {
            if (auto d = tableDelegate()) d->didDeselectRowAtIndexPath(*this, old);
        },
        [&](const IndexPath& selected) {
            if (auto d = tableDelegate()) d->didSelectRowAtIndexPath(*this, selected);
        });
    return true;
}

// ---- Section index ----

std::vector<std::string> TableView::sectionIndexTitles() {
    ensureGeometry();
    return indexTitles_;
}

bool TableView::touchSectionIndexTitle(std::size_t index) {
    ensureGeometry();
    auto source = dataSource.lock();
    if (!source || index >= indexTitles_.size()) return false;
    // The data source maps the index title to a section. A section past the end does nothing.
    const std::size_t section = source->sectionForSectionIndexTitle(*this, indexTitles_[index], index);
    if (section >= sections_.size()) return false;
    // Scrolls so the section's header starts at the top, clamped into the scroll range.
    const double y = std::clamp(sections_[section].headerTop, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y});
    return true;
}

std::string TableView::describe() const {
    std::size_t rows = 0;
    // Counts rows from the stored geometry without building it, so this shows 0 before the first
    // build.
    for (const Section& section : sections_) rows += section.rowTops.size();
    return ScrollView::describe() + fmt::format(" sections={} rows={}", sections_.size(), rows);
}

}  // namespace ui
