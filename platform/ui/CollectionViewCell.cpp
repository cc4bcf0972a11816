#include "platform/ui/CollectionViewCell.h"

namespace ui {

void CollectionViewCell::init() {
    CollectionReusableView::init();
    contentView_ = make<View>(bounds());
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void CollectionViewCell::layoutSubviews() {
    contentView_->setFrame(bounds());
    if (backgroundView_) backgroundView_->setFrame(bounds());
}

std::string CollectionViewCell::describe() const {
    return CollectionReusableView::describe() + (selected_ ? " selected" : "");
}

}  // namespace ui
