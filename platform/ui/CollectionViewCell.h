#pragma once

#include <memory>

#include "platform/ui/CollectionReusableView.h"

namespace ui {

// One item of a collection view: a content view for the item's own views, an optional
// background, and selected / highlighted states.
class CollectionViewCell : public CollectionReusableView {
public:
    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    void layoutSubviews() override;   // content and background fill the cell
    std::string describe() const override;

protected:
    CollectionViewCell() = default;
    explicit CollectionViewCell(const Rect& frame) : CollectionReusableView(frame) {}
    void init() override;

private:
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
