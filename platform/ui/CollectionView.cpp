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
    cells_.registerFactory(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                               SupplementaryFactory factory) {
    supplementaryPools_[kind].registerFactory(identifier, std::move(factory));
}

// A view from the pool already carries the identifier; a new one from the factory gets it here.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&) {
    auto cell = cells_.dequeue(identifier);
    if (cell) cell->reuseIdentifier_ = identifier;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                                         const std::string& identifier,
                                                                                         const IndexPath&) {
    auto view = supplementaryPools_[kind].dequeue(identifier);
    if (view) view->reuseIdentifier_ = identifier;
    return view;
}

void CollectionView::recycleSupplementary(const std::shared_ptr<CollectionReusableView>& view, const std::string& kind) {
    view->removeFromSuperview();
    supplementaryPools_[kind].put(view);
}

void CollectionView::recycleAll() {
    cells_.recycleAll();
    const auto supplementary = std::move(shownSupplementary_);
    shownSupplementary_.clear();
    for (const auto& [key, view] : supplementary) recycleSupplementary(view, key.first);
}

// ---- Data ----

void CollectionView::reloadData() {
    cells_.setSelected(std::nullopt);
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
    auto source = dataSource.lock();
    cells_.showOnly(
        wanted, *this, 0,
        [&](const IndexPath& indexPath) { return geometry_.sections[indexPath.section].items[indexPath.item()]; },
        [&](const IndexPath& indexPath) { return source ? source->cellForItemAtIndexPath(*this, indexPath) : nullptr; },
        [](CollectionViewCell&, const IndexPath&) {});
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
            recycleSupplementary(shown->second, kind);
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
    return cells_.cellAt(indexPath);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    updateVisibleViews();
    return cells_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    updateVisibleViews();
    return cells_.indexPaths();
}

// ---- Selection ----

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    if (auto selected = cells_.selected()) return {*selected};
    return {};
}

void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool) { cells_.select(indexPath); }

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool) { cells_.deselect(indexPath); }

bool CollectionView::tapAt(Point pointInView, int tapCount) {
    if (tapCount != 1 || !allowsSelection) return false;
    const auto indexPath = indexPathForItemAtPoint(pointInView);
    if (!indexPath) return false;
    const auto self = shared_from_this();
    cells_.tap(
        *indexPath,
        [&](const IndexPath& old) {
            if (auto d = collectionDelegate()) d->didDeselectItemAtIndexPath(*this, old);
        },
        [&](const IndexPath& selected) {
            if (auto d = collectionDelegate()) d->didSelectItemAtIndexPath(*this, selected);
        });
    return true;
}

std::string CollectionView::describe() const {
    std::size_t items = 0;
    for (const auto& section : geometry_.sections) items += section.items.size();
    return ScrollView::describe() + fmt::format(" sections={} items={}", geometry_.sections.size(), items);
}

}  // namespace ui
