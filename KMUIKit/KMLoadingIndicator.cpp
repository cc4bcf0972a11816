/*
 * Builds the shared loading indicator: an indeterminate box with the loading text that zooms in,
 * leaves its host when hidden, and is returned so the caller can hide it later.
 */
#include "KMUIKit/KMLoadingIndicator.h"

std::shared_ptr<ui::ProgressIndicator> KMLoadingIndicator::showOn(ui::View& host, double height) {
    auto indicator = ui::ProgressIndicator::create({40, height / 2 - 22, 240, 44});
    indicator->setMode(ui::ProgressIndicatorMode::Indeterminate);
    indicator->animationType = ui::ProgressIndicatorAnimation::Zoom;
    indicator->margin = 15;
    indicator->setLabelText(kLoadingText);
    indicator->setLabelFont(ui::Font::system(15));
    indicator->removeFromSuperViewOnHide = true;
    host.addSubview(indicator);
    indicator->show(true);
    return indicator;
}
