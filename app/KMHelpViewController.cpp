/*
 * Presents the one-time help picture and leads from it to the home. showOnceOrGoHome goes straight
 * home when the "display_help" key already exists or when no screen is given, and otherwise
 * presents a fresh instance over that screen. viewDidLoad builds the full-screen picture and a
 * centred button that goes home. The flag is written only in viewDidAppear, so a help that was
 * built but never came into view is offered again next time.
 */
#include "app/KMHelpViewController.h"

#include "KMUIKit/WeakSelf.h"
#include "app/KMHomeViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Image.h"

std::shared_ptr<KMHelpViewController> KMHelpViewController::create() { return ui::make<KMHelpViewController>(); }

void KMHelpViewController::showOnceOrGoHome(const std::shared_ptr<ui::ViewController>& screen) {
    // A null screen leaves nothing to present over, so that case goes home as well.
    if (base::UserDefaults::standard().hasKey(kShownKey) || !screen) return KMHomeViewController::goHomeViewController();
    screen->presentViewController(create(), false);
}

void KMHelpViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    const auto page = view();
    const ui::Rect bounds = page->bounds();
    backgroundView = ui::make<ui::ImageView>(ui::Image::named("IconHelpBackgroundImage"));
    backgroundView->setFrame(bounds);
    backgroundView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    page->addSubview(backgroundView);

    konwBtn = ui::make<ui::Button>();
    konwBtn->setBackgroundImage(ui::Image::named("IconHelpIKnow"));
    // The button is 115×50, centred across the width, with its top 150 points above the bottom
    // edge. On a 320×480 view that is x = (320 − 115) / 2 = 102.5 and y = 330.
    konwBtn->setFrame({(bounds.width() - 115) / 2, bounds.height() - 150, 115, 50});
    konwBtn->accessibilityLabel = "IconHelpIKnow";
    konwBtn->addTarget(ui::ControlEvent::TouchUpInside,
                       KMKit::weakCallback(this, [](KMHelpViewController& self) { self.konwBtnAction(); }));
    page->addSubview(konwBtn);
}

void KMHelpViewController::viewDidAppear(bool animated) {
    KMBaseViewController::viewDidAppear(animated);
    // The flag is set here rather than in the button action, so leaving the help by any other
    // route still counts it as shown.
    base::UserDefaults::standard().setBool(kShownKey, true);
}

void KMHelpViewController::konwBtnAction() { KMHomeViewController::goHomeViewController(); }
