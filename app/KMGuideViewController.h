#pragma once

#include <memory>

#include "app/KMUserAgreementWebView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// The first-run guide: four pictures paged sideways; on the fourth a button springs up that
// opens the service agreement over the guide. Accepting stores the acceptance and leads to the
// help overlay or the home (with a position fix) or to the city choice (without one); "退出"
// ends the application once its window has curled down.
class KMGuideViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static std::shared_ptr<KMGuideViewController> create();

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::Button> doneButton;
    ui::Point doneFixCenter;
    ui::Point lastOffset;
    // The agreement overlay of the last tap on the done button.
    std::shared_ptr<ui::View> agreementView;
    std::shared_ptr<KMUserAgreementWebView> agreementWebView;

    void viewDidLoad() override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    void agreementAction();
    void passAction();
    void exitApplication();

    static constexpr int kPageCount = 4;
    static constexpr double kButtonAnimation = 0.5;
    static constexpr double kOverlayAnimation = 0.5;
    static constexpr double kExitAnimation = 0.5;

protected:
    KMGuideViewController() = default;

private:
    ui::Point hiddenCenter() const;
    void animateButton(bool in);
};
