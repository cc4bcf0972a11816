#pragma once

#include <string>

#include "platform/ui/View.h"

namespace ui {

class CollectionView;

// A view a collection view hands out and takes back for reuse: its cells and its section
// headers and footers. Made by the factory registered for its reuse identifier.
class CollectionReusableView : public View {
public:
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called when the collection view hands the view out again.
    virtual void prepareForReuse() {}
    std::string describe() const override;

protected:
    CollectionReusableView() = default;
    explicit CollectionReusableView(const Rect& frame) : View(frame) {}

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
};

}  // namespace ui
