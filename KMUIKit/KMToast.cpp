/*
 * Builds a text-only progress indicator, adds it to the key window's settled top view and
 * schedules its own hiding and removal.
 */
#include "KMUIKit/KMToast.h"

#include "KMUIKit/KMOverlayHost.h"
#include "platform/base/Text.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/Window.h"

void KMToast::showHUDWithText(const std::optional<std::string>& text) {
    const auto window = ui::Window::keyWindow();
    if (!window) return;
    const auto host = KMOverlayHost::settledTopView(*window);
    if (!host) return;

    // The 44-point box starts 22 points above the host's middle, so it is centred vertically: a
    // 600-point host puts it at 278 to 322.
    auto notice = ui::ProgressIndicator::create({40, host->bounds().height() / 2 - 22, 240, 44});
    notice->setMode(ui::ProgressIndicatorMode::Text);
    notice->animationType = ui::ProgressIndicatorAnimation::Zoom;
    notice->setLabelText(text.value_or(""));
    notice->removeFromSuperViewOnHide = true;
    // A notice informs and never blocks: taps reach the screen beneath it.
    notice->setModal(false);
    host->addSubview(notice);
    notice->show(true);

    const std::size_t length = text ? base::text::utf16Length(*text) : 0;
    // Hiding is scheduled right after showing: a 5-unit text stays 1.5 s, an 11-unit text 3 s.
    notice->hide(true, length <= kShortTextLength ? kShortDuration : kLongDuration);
}
