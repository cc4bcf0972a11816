/*
 * A beginning touch becomes a kTouchRow selection for the delegate; each ending touch becomes a
 * tap at its own position with its tap count.
 */
#include "chat/KMMessageTableView.h"

#include "platform/ui/Make.h"

std::shared_ptr<KMMessageTableView> KMMessageTableView::create(const ui::Rect& frame) {
    return ui::make<KMMessageTableView>(frame);
}

void KMMessageTableView::touchesBegan(const std::vector<ui::Touch>& /*touches*/) {
    // Without a delegate nothing is sent, and where the touch began plays no part.
    if (auto delegate = tableDelegate()) delegate->didSelectRowAtIndexPath(*this, ui::IndexPath::forRow(kTouchRow, 0));
}

void KMMessageTableView::touchesEnded(const std::vector<ui::Touch>& touches) {
    for (const auto& touch : touches) tapAt(touch.locationInView(this), touch.tapCount);
}
