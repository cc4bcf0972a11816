/*
 * Turns a KMActionView into a reservation-page row. It sets the named picture, centred, hides the
 * badge, right-aligns the value label and then sets up the chosen accessory.
 */
#include "ordering/KMReserveOrderRow.h"

#include "platform/ui/Image.h"

namespace KMReserveOrderRow {

std::shared_ptr<KMActionView> make(const ui::Rect& frame, const char* imageName, Accessory accessory) {
    auto row = KMActionView::create(frame);
    row->setImage(ui::Image::named(imageName));
    row->imageView()->contentMode = ui::ContentMode::Center;
    row->badgeImageView->hidden = true;
    // The value label is aligned only when the row has one.
    if (const auto value = row->contentLabel()) value->textAlignment = ui::TextAlignment::Right;
    if (accessory == Accessory::Arrow) {
        row->indicateButton()->setImage(ui::Image::named("IconArrow"));
        row->indicateView()->userInteractionEnabled = false;
    } else {
        // Without an accessory the whole indicator view is hidden, not just left without an image.
        row->indicateView()->hidden = true;
    }
    return row;
}

}  // namespace KMReserveOrderRow
