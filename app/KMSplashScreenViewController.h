#pragma once

#include <memory>

#include "KMKit/KMSplashModel.h"
#include "KMUIKit/KMBaseViewController.h"
#include "platform/base/Data.h"
#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

// The start-up picture page: the service's cached picture full screen for the seconds the
// server chose, with a count-down in the top right corner that is also a skip button when
// skipping is allowed. A tap on the picture stores its linked page for the home to open; the
// skip button, the tap and the end of the count-down each lead to the home with at most one
// statistics call. A count of zero or less goes home at once.
class KMSplashScreenViewController : public KMBaseViewController {
public:
    static std::shared_ptr<KMSplashScreenViewController> create();

    std::shared_ptr<KMSplashModel> splashModel;
    base::data::Bytes imageData;
    std::shared_ptr<ui::ImageView> splashImageView;
    std::shared_ptr<ui::Button> jumpOutBtn;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void tapGestureClick();
    void jumpOutBtnAction();
    void timeTick();

    int count() const { return count_; }

    // The user-defaults key of the page the home opens once after start.
    static constexpr const char* kSplashURLKey = "splash_url";
    static constexpr double kTickInterval = 1.0;

protected:
    KMSplashScreenViewController() = default;

private:
    void stopTimer();
    void setCountTitle(bool afterTick);
    bool allowsSkip() const { return splashModel && splashModel->is_allow_skip; }
    std::string jumpId() const;

    std::int32_t count_ = 0;
    std::weak_ptr<base::Timer> timer_;   // owned by the run loop while it runs
    bool ended_ = false;
};
