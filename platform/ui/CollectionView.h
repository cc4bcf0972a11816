#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusableCells.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapTarget.h"

namespace ui {

class CollectionView;

inline constexpr const char* kCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Where a collection view's items come from. The item count and the cells are required.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual std::size_t numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual std::size_t numberOfItemsInSection(CollectionView&, std::size_t section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, const IndexPath& indexPath) = 0;
    // A header or footer (kind) of the section of indexPath; asked only when the layout gives it room.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView&, const std::string& /*kind*/,
                                                                                      const IndexPath&) {
        return nullptr;
    }
};

// What a collection view tells and asks its delegate (also its scroll view delegate), with
// the flow layout's per-section and per-item values. Every method is optional; the layout's
// own values are the defaults.
class CollectionViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual Size sizeForItemAtIndexPath(CollectionView&, const CollectionViewFlowLayout& layout, const IndexPath&) {
        return layout.itemSize;
    }
    virtual EdgeInsets insetForSectionAtIndex(CollectionView&, const CollectionViewFlowLayout& layout, std::size_t) {
        return layout.sectionInset;
    }
    virtual double minimumLineSpacingForSectionAtIndex(CollectionView&, const CollectionViewFlowLayout& layout, std::size_t) {
        return layout.minimumLineSpacing;
    }
    virtual double minimumInteritemSpacingForSectionAtIndex(CollectionView&, const CollectionViewFlowLayout& layout,
                                                            std::size_t) {
        return layout.minimumInteritemSpacing;
    }
    virtual Size referenceSizeForHeaderInSection(CollectionView&, const CollectionViewFlowLayout& layout, std::size_t) {
        return layout.headerReferenceSize;
    }
    virtual Size referenceSizeForFooterInSection(CollectionView&, const CollectionViewFlowLayout& layout, std::size_t) {
        return layout.footerReferenceSize;
    }
};

// A grid of items in sections, placed by a flow layout. As in a table, only the items inside
// the bounds have cells, asked of the data source when they come into view and reused by
// identifier; a tap on an item selects it.
class CollectionView : public ScrollView, public TapTarget {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    static std::shared_ptr<CollectionView> create(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);

    std::shared_ptr<CollectionViewFlowLayout> collectionViewLayout() const { return layout_; }
    std::weak_ptr<CollectionViewDataSource> dataSource;
    // The scroll view's delegate, seen as a collection delegate (nullptr when it is not one).
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const;
    bool allowsSelection = true;

    void registerCell(const std::string& identifier, CellFactory factory);
    void registerSupplementaryView(const std::string& kind, const std::string& identifier, SupplementaryFactory factory);
    // A pooled view (prepared for reuse) or a new one from the factory; nullptr when the
    // identifier was never registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& identifier,
                                                                             const IndexPath& indexPath);

    // Asks the data source again; drops the selection. An offset beyond the end of a shorter
    // content comes back to its end (unless a finger holds the view), so items stay in view.
    void reloadData();
    std::size_t numberOfSections();
    std::size_t numberOfItemsInSection(std::size_t section);
    Rect frameForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    // The cell of an item in view; nullptr for items out of view.
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();

    // Selection by code tells the delegate nothing.
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    void selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    // A tap on an item selects it (the item selected before is deselected first) and tells
    // the delegate. False when no item is under the point or selection is off.
    bool tapAt(Point pointInView, int tapCount) override;
    void layoutSubviews() override;
    std::string describe() const override;

protected:
    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);

private:
    using SupplementaryKey = std::pair<std::string, std::size_t>;   // kind, section

    void ensureLayout();
    void buildLayout();
    // Visits (index path, frame) of the items on the lines that reach into the band from `top`
    // to `bottom`, in order; the caller checks the frames.
    template <class Visit>
    void forEachItemWithin(double top, double bottom, Visit visit) const;
    void updateVisibleViews();
    void placeSupplementary(const std::string& kind, const Rect& frame, std::size_t section, const Rect& visible);
    void recycleAll();
    void recycleSupplementary(const std::shared_ptr<CollectionReusableView>& view, const std::string& kind);

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    CollectionViewFlowLayout::Result geometry_;
    bool geometryValid_ = false;
    bool updating_ = false;
    ReusableCells<CollectionViewCell> cells_;
    std::map<std::string, ReusePool<CollectionReusableView>> supplementaryPools_;   // by kind
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> shownSupplementary_;
};

}  // namespace ui
