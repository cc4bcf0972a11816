#pragma once

#include <memory>

#include "KMUIKit/KMBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

// The one-time help overlay: one full-screen picture and a button that leads to the home. It
// counts as shown ("display_help") as soon as it has come into view.
class KMHelpViewController : public KMBaseViewController {
public:
    static std::shared_ptr<KMHelpViewController> create();

    std::shared_ptr<ui::ImageView> backgroundView;
    std::shared_ptr<ui::Button> konwBtn;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void konwBtnAction();

    static constexpr const char* kShownKey = "display_help";
    // Where the help leads: the help overlay presented over `screen` without animation while it
    // was never shown, else the home.
    static void showOnceOrGoHome(const std::shared_ptr<ui::ViewController>& screen);

protected:
    KMHelpViewController() = default;
};
