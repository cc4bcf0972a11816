#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KMUIKit/KMAlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/HTMLLabel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class KMMarketingModel;

namespace base {
class Timer;
}  // namespace base

// Told what the user did with a marketing offer.
class KMMarketingDelegate {
public:
    virtual ~KMMarketingDelegate() = default;
    virtual void useMarketingWithMarketingid(const std::string& marketingid) = 0;
    virtual void discareMarketingWithMarketingid(const std::string& marketingid) = 0;
};

// The pop-up card of a marketing offer: its HTML text beside a logo, a count-down
// "(%ld秒内关闭)", and two buttons, decline (left) and accept (right), which tell the delegate
// and close. When the count-down runs out the pop-up closes without telling anyone.
class KMMarketingView : public KMAlertView {
public:
    static constexpr int kDeclineTag = 1;
    static constexpr int kAcceptTag = 2;

    static std::shared_ptr<KMMarketingView> create();

    std::weak_ptr<KMMarketingDelegate> marketingDelegate;
    std::string marketingid;
    std::int64_t countTime = 0;
    std::shared_ptr<base::Timer> timer;

    std::shared_ptr<ui::View> baseView;
    std::shared_ptr<ui::ImageView> logoImageView;
    std::shared_ptr<ui::ImageView> messageBgImageView;
    std::shared_ptr<ui::HTMLLabel> htmlLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Button> leftButton;
    std::shared_ptr<ui::Button> rightButton;

    // Fills the card with the offer, shows it over the key window and starts the count-down.
    void showWithData(const KMMarketingModel& offer);
    // The height of the offer's text in the card, measured on the text as shown (tags and
    // entities rendered, "<br>" a line break), so that the card fits what it shows.
    double sizeFitMessage() const;
    // Closing also stops the count-down.
    void hide() override;

    void layoutSubviews() override;

protected:
    KMMarketingView() = default;
    void init() override;

private:
    void layoutMarketingView();
    void buttonClick(int tag);
    void timeTick();
    void stopTimer();
};
