#include "platform/ui/TableView.h"

#include <algorithm>
#include <fmt/format.h>
#include <set>

#include "platform/ui/Label.h"

namespace ui {
namespace {

constexpr double kGroupedSupplementaryHeight = 28;
constexpr double kGroupedGap = 10;   // an untitled header or footer of a grouped table

// The view a table makes for a section title.
std::shared_ptr<View> titleView(const std::string& title, TableViewStyle style) {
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

}  // namespace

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
    return std::dynamic_pointer_cast<TableViewDelegate>(scrollDelegate());
}

// ---- Supplementary views ----

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    replaceSubview(tableHeaderView_, std::move(view));
    buildGeometry();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    replaceSubview(tableFooterView_, std::move(view));
    buildGeometry();
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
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
    cells_.recycleAll();
    for (auto* supplementary : {&shownHeaders_, &shownFooters_}) {
        for (const auto& [section, view] : *supplementary) view->removeFromSuperview();
        supplementary->clear();
    }
}

// ---- Data ----

void TableView::reloadData() {
    cells_.setSelected(std::nullopt);
    recycleVisibleCells();
    buildGeometry();
    setNeedsLayout();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    auto sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end());
    auto selected = cells_.selected();
    for (const auto& inserted : sorted) {
        if (selected && selected->section == inserted.section && inserted.row <= selected->row) ++selected->row;
    }
    cells_.setSelected(selected);
    recycleVisibleCells();
    buildGeometry();
    setNeedsLayout();
}

std::shared_ptr<View> TableView::supplementaryView(bool header, std::size_t section) {
    auto source = dataSource.lock();
    auto d = tableDelegate();
    std::shared_ptr<View> view;
    if (d) view = header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section);
    if (!view && source) {
        const std::string title = header ? source->titleForHeaderInSection(*this, section)
                                         : source->titleForFooterInSection(*this, section);
        if (!title.empty()) view = titleView(title, style_);
    }
    return view;
}

void TableView::buildGeometry() {
    geometryValid_ = true;
    sections_.clear();
    indexTitles_.clear();
    const auto self = shared_from_this();
    auto source = dataSource.lock();
    auto d = tableDelegate();
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    const std::size_t count = source ? source->numberOfSectionsInTableView(*this) : 0;
    for (std::size_t s = 0; s < count; ++s) {
        Section section;
        section.headerView = supplementaryView(true, s);
        double height = d ? d->heightForHeaderInSection(*this, s) : TableViewDelegate::kAutomaticDimension;
        if (height < 0) height = section.headerView ? sectionHeaderHeight : (style_ == TableViewStyle::Grouped ? kGroupedGap : 0);
        section.headerTop = y;
        section.headerHeight = height;
        y += height;
        const std::size_t rows = source->numberOfRowsInSection(*this, s);
        for (std::size_t r = 0; r < rows; ++r) {
            double row = d ? d->heightForRowAtIndexPath(*this, {s, r}) : rowHeight;
            if (row < 0) row = rowHeight;
            section.rowTops.push_back(y);
            section.rowHeights.push_back(row);
            y += row;
        }
        section.footerView = supplementaryView(false, s);
        height = d ? d->heightForFooterInSection(*this, s) : TableViewDelegate::kAutomaticDimension;
        if (height < 0) height = section.footerView ? sectionFooterHeight : (style_ == TableViewStyle::Grouped ? kGroupedGap : 0);
        section.footerTop = y;
        section.footerHeight = height;
        y += height;
        sections_.push_back(std::move(section));
    }
    if (source) indexTitles_ = source->sectionIndexTitlesForTableView(*this);
    if (tableFooterView_) y += tableFooterView_->frame().height();
    setContentSize({bounds().width(), y});
}

void TableView::ensureGeometry() {
    if (!geometryValid_) buildGeometry();
}

std::size_t TableView::numberOfSections() {
    ensureGeometry();
    return sections_.size();
}

std::size_t TableView::numberOfRowsInSection(std::size_t section) {
    ensureGeometry();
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

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureGeometry();
    if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        for (std::size_t r = 0; r < section.rowTops.size(); ++r) {
            if (point.y >= section.rowTops[r] && point.y < section.rowTops[r] + section.rowHeights[r]) return IndexPath{s, r};
        }
    }
    return std::nullopt;
}

// ---- Visible views ----

void TableView::updateVisibleViews() {
    if (updating_) return;
    updating_ = true;
    const auto self = shared_from_this();
    ensureGeometry();
    const Rect visible = bounds();
    const double width = visible.width();
    if (contentSize().width != width) setContentSize({width, contentSize().height});
    if (backgroundView_) backgroundView_->setFrame(visible);
    if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().height()});
    if (tableFooterView_) {
        const double height = tableFooterView_->frame().height();
        tableFooterView_->setFrame({0, contentSize().height - height, width, height});
    }

    std::set<IndexPath> wanted;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        for (std::size_t r = 0; r < sections_[s].rowTops.size(); ++r) {
            const Rect row{0, sections_[s].rowTops[r], width, sections_[s].rowHeights[r]};
            if (row.intersects(visible)) wanted.insert({s, r});
        }
    }
    auto source = dataSource.lock();
    cells_.showOnly(
        wanted, *this, backgroundView_ ? 1 : 0, [&](const IndexPath& indexPath) { return rectForRowAtIndexPath(indexPath); },
        [&](const IndexPath& indexPath) { return source ? source->cellForRowAtIndexPath(*this, indexPath) : nullptr; },
        [&](TableViewCell& cell, const IndexPath& indexPath) {
            if (auto d = tableDelegate()) d->willDisplayCell(*this, cell, indexPath);
        });
    placeSupplementary(shownHeaders_, true, visible);
    placeSupplementary(shownFooters_, false, visible);
    updating_ = false;
}

void TableView::placeSupplementary(std::map<std::size_t, std::shared_ptr<View>>& shown, bool header, const Rect& visible) {
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        const auto& view = header ? section.headerView : section.footerView;
        const Rect rect{0, header ? section.headerTop : section.footerTop, visible.width(),
                        header ? section.headerHeight : section.footerHeight};
        if (view && rect.intersects(visible)) {
            view->setFrame(rect);
            if (view->superview().get() != this) addSubview(view);
            shown[s] = view;
        } else if (auto it = shown.find(s); it != shown.end()) {
            it->second->removeFromSuperview();
            shown.erase(it);
        }
    }
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleViews();
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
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

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) { return cells_.indexPathOf(cell); }

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    if (indexPath.row >= numberOfRowsInSection(indexPath.section)) return;
    const Rect row = rectForRowAtIndexPath(indexPath);
    const Rect shown = bounds();
    Point offset = shown.origin;
    switch (position) {
    case TableViewScrollPosition::Top: offset.y = row.y(); break;
    case TableViewScrollPosition::Middle: offset.y = row.midY() - shown.height() / 2; break;
    case TableViewScrollPosition::Bottom: offset.y = row.maxY() - shown.height(); break;
    case TableViewScrollPosition::None:
        if (row.y() < shown.y()) offset.y = row.y();
        else if (row.maxY() > shown.maxY()) offset.y = row.maxY() - shown.height();
        break;
    }
    offset.y = std::clamp(offset.y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset(offset, animated);
}

// ---- Selection ----

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool, TableViewScrollPosition position) {
    cells_.select(indexPath);
    if (indexPath && position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, false);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool) { cells_.deselect(indexPath); }

bool TableView::tapAt(Point pointInView, int tapCount) {
    if (tapCount != 1 || !allowsSelection) return false;
    const auto indexPath = indexPathForRowAtPoint(pointInView);
    if (!indexPath) return false;
    const auto self = shared_from_this();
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
    const std::size_t section = source->sectionForSectionIndexTitle(*this, indexTitles_[index], index);
    if (section >= sections_.size()) return false;
    const double y = std::clamp(sections_[section].headerTop, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y});
    return true;
}

std::string TableView::describe() const {
    std::size_t rows = 0;
    for (const Section& section : sections_) rows += section.rowTops.size();
    return ScrollView::describe() + fmt::format(" sections={} rows={}", sections_.size(), rows);
}

}  // namespace ui
