#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class CollectionView;

// Lays a collection view's items out in lines, top to bottom: per section an optional header,
// the section insets, lines of items (a line holds what fits its width with the interitem
// spacing; the room left is shared between the gaps, and a lone item is centred), lines apart
// by the line spacing, then an optional footer. The collection view's delegate may give each
// value per section or item.
class CollectionViewFlowLayout {
public:
    static std::shared_ptr<CollectionViewFlowLayout> create() { return std::make_shared<CollectionViewFlowLayout>(); }

    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize;   // only the height counts
    Size footerReferenceSize;

    // A line of items: the first item's index and the band the line covers, top to bottom.
    // Lines and sections follow one another downwards, so those in view are found by search.
    struct Line {
        std::size_t first = 0;
        double top = 0;
        double bottom = 0;
    };
    struct Section {
        double top = 0;      // the section's band, header to footer
        double bottom = 0;
        Rect header;   // empty when the section has none
        std::vector<Rect> items;
        std::vector<Line> lines;
        Rect footer;
    };
    struct Result {
        std::vector<Section> sections;
        Size contentSize;
    };
    // The frames of every header, item and footer of the collection view, in its content.
    Result layout(CollectionView& collectionView) const;
};

}  // namespace ui
