/*
 * Shows a brand logo, falling back to the placeholder; an empty URL also cancels any load under
 * way for that view.
 */
#include "account/KMCarLogo.h"

#include "platform/ui/ImageLoader.h"

namespace KMCarLogo {

void show(ui::ImageView& view, const std::string& url) {
    const auto placeholder = ui::Image::named("AddCarDefault");
    if (url.empty()) {
        ui::cancelImageLoad(view);
        view.image = placeholder;
        return;
    }
    ui::setImageWithURL(view, url, placeholder);
}

}  // namespace KMCarLogo
