#include "platform/ui/CollectionView.h"

#include <fmt/format.h>
#include <set>

namespace ui {

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : CollectionViewFlowLayout::create()) {}

std::shared_ptr<CollectionView> CollectionView::create(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout) {
    return make<CollectionView>(frame, std::move(layout));
}

std::shared_ptr<CollectionViewDelegate> CollectionView::collectionDelegate() const {
    return std::dynamic_pointer_cast<CollectionViewDelegate>(scrollDelegate());
}

// ---- Reuse ----

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
    cellFactories_[identifier] = std::move(factory);
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                               SupplementaryFactory factory) {
    supplementaryFactories_[{kind, identifier}] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&) {
    auto& pooled = pool_[{"", identifier}];
    if (!pooled.empty()) {
        auto cell = std::static_pointer_cast<CollectionViewCell>(pooled.back());
        pooled.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = cellFactories_.find(identifier);
    if (factory == cellFactories_.end() || !factory->second) return nullptr;
    auto cell = factory->second();
    if (cell) cell->reuseIdentifier_ = identifier;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                                         const std::string& identifier,
                                                                                         const IndexPath&) {
    auto& pooled = pool_[{kind, identifier}];
    if (!pooled.empty()) {
        auto view = pooled.back();
        pooled.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto factory = supplementaryFactories_.find({kind, identifier});
    if (factory == supplementaryFactories_.end() || !factory->second) return nullptr;
    auto view = factory->second();
    if (view) view->reuseIdentifier_ = identifier;
    return view;
}

void CollectionView::recycle(const std::shared_ptr<CollectionReusableView>& view, const std::string& kind) {
    view->removeFromSuperview();
    if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view)) cell->setSelected(false);
    if (!view->reuseIdentifier().empty()) pool_[{kind, view->reuseIdentifier()}].push_back(view);
}

void CollectionView::recycleAll() {
    const auto cells = std::move(visible_);
    visible_.clear();
    for (const auto& [indexPath, cell] : cells) recycle(cell, "");
    const auto supplementary = std::move(shownSupplementary_);
    shownSupplementary_.clear();
    for (const auto& [key, view] : supplementary) recycle(view, key.first);
}

// ---- Data ----

void CollectionView::reloadData() {
    selected_.reset();
    recycleAll();
    buildLayout();
    setNeedsLayout();
}

void CollectionView::buildLayout() {
    geometryValid_ = true;
    const auto self = shared_from_this();
    geometry_ = layout_->layout(*this);
    setContentSize(geometry_.contentSize);
}

void CollectionView::ensureLayout() {
    if (!geometryValid_ || geometry_.contentSize.width != bounds().width()) buildLayout();
}

std::size_t CollectionView::numberOfSections() {
    ensureLayout();
    return geometry_.sections.size();
}

std::size_t CollectionView::numberOfItemsInSection(std::size_t section) {
    ensureLayout();
    return section < geometry_.sections.size() ? geometry_.sections[section].items.size() : 0;
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& indexPath) {
    ensureLayout();
    if (indexPath.section >= geometry_.sections.size()) return {};
    const auto& items = geometry_.sections[indexPath.section].items;
    return indexPath.item() < items.size() ? items[indexPath.item()] : Rect{};
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
    ensureLayout();
    for (std::size_t s = 0; s < geometry_.sections.size(); ++s) {
        const auto& items = geometry_.sections[s].items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].contains(point)) return IndexPath::forItem(i, s);
        }
    }
    return std::nullopt;
}

// ---- Visible views ----

void CollectionView::updateVisibleViews() {
    if (updating_) return;
    updating_ = true;
    const auto self = shared_from_this();
    ensureLayout();
    const Rect visible = bounds();
    std::set<IndexPath> wanted;
    for (std::size_t s = 0; s < geometry_.sections.size(); ++s) {
        const auto& items = geometry_.sections[s].items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].intersects(visible)) wanted.insert(IndexPath::forItem(i, s));
        }
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        recycle(it->second, "");
        it = visible_.erase(it);
    }
    auto source = dataSource.lock();
    for (const IndexPath& indexPath : wanted) {
        const Rect frame = geometry_.sections[indexPath.section].items[indexPath.item()];
        if (auto shown = visible_.find(indexPath); shown != visible_.end()) {
            shown->second->setFrame(frame);
            continue;
        }
        auto cell = source ? source->cellForItemAtIndexPath(*this, indexPath) : nullptr;
        if (!cell) continue;
        cell->setFrame(frame);
        if (cell->superview().get() != this) insertSubview(cell, 0);
        cell->setSelected(selected_ == indexPath);
        visible_[indexPath] = cell;
    }
    for (std::size_t s = 0; s < geometry_.sections.size(); ++s) {
        placeSupplementary(kCollectionElementKindSectionHeader, geometry_.sections[s].header, s, visible);
        placeSupplementary(kCollectionElementKindSectionFooter, geometry_.sections[s].footer, s, visible);
    }
    updating_ = false;
}

void CollectionView::placeSupplementary(const std::string& kind, const Rect& frame, std::size_t section, const Rect& visible) {
    const SupplementaryKey key{kind, section};
    auto shown = shownSupplementary_.find(key);
    if (frame.isEmpty() || !frame.intersects(visible)) {
        if (shown != shownSupplementary_.end()) {
            recycle(shown->second, kind);
            shownSupplementary_.erase(shown);
        }
        return;
    }
    if (shown != shownSupplementary_.end()) {
        shown->second->setFrame(frame);
        return;
    }
    auto source = dataSource.lock();
    auto view = source ? source->viewForSupplementaryElementOfKind(*this, kind, IndexPath::forItem(0, section)) : nullptr;
    if (!view) return;
    view->setFrame(frame);
    if (view->superview().get() != this) addSubview(view);
    shownSupplementary_[key] = view;
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleViews();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) {
    updateVisibleViews();
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    updateVisibleViews();
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (const auto& [indexPath, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    updateVisibleViews();
    std::vector<IndexPath> paths;
    for (const auto& [indexPath, cell] : visible_) paths.push_back(indexPath);
    return paths;
}

// ---- Selection ----

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    if (!selected_) return {};
    return {*selected_};
}

void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool) {
    if (selected_) {
        if (auto it = visible_.find(*selected_); it != visible_.end()) it->second->setSelected(false);
    }
    selected_ = indexPath;
    if (!indexPath) return;
    if (auto it = visible_.find(*indexPath); it != visible_.end()) it->second->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool) {
    if (selected_ != indexPath) return;
    if (auto it = visible_.find(indexPath); it != visible_.end()) it->second->setSelected(false);
    selected_.reset();
}

bool CollectionView::tapAt(Point pointInView, int tapCount) {
    if (tapCount != 1 || !allowsSelection) return false;
    const auto indexPath = indexPathForItemAtPoint(pointInView);
    if (!indexPath) return false;
    const auto self = shared_from_this();
    if (selected_ && *selected_ != *indexPath) {
        const IndexPath old = *selected_;
        deselectItemAtIndexPath(old, false);
        if (auto d = collectionDelegate()) d->didDeselectItemAtIndexPath(*this, old);
    }
    selectItemAtIndexPath(indexPath, false);
    if (auto d = collectionDelegate()) d->didSelectItemAtIndexPath(*this, *indexPath);
    return true;
}

std::string CollectionView::describe() const {
    std::size_t items = 0;
    for (const auto& section : geometry_.sections) items += section.items.size();
    return ScrollView::describe() + fmt::format(" sections={} items={}", geometry_.sections.size(), items);
}

}  // namespace ui
