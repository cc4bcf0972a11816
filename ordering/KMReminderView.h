#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The card of reminders before an order (windows shut, car left where it is until the agreed
// time, room around it) with the tick box "   以后不再提示" and the button "我知道了". It is the
// content of a KMAlertView: confirming stores the tick under kShowOrderReminderKey and closes
// that alert. The card is as high as its text needs, at most the screen less 60 points.
class KMReminderView : public ui::View {
public:
    static std::shared_ptr<KMReminderView> create(const ui::Rect& frame);

    // YES when the user closed the card with the box ticked; only the card reads it.
    static constexpr const char* kShowOrderReminderKey = "sp_show_order_reminder";

    std::shared_ptr<ui::View> backgroundView;   // the white card
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> colorView;
    std::shared_ptr<ui::Label> messageLabel;
    std::shared_ptr<ui::ImageView> carImage;
    std::shared_ptr<ui::Button> checkButton;
    std::shared_ptr<ui::Button> confirmButton;

    void onCheckAction();
    void onConfirmAction();

protected:
    explicit KMReminderView(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;

private:
    void initView();
    // The card's one-time layout for the frame it was made with, run from init().
    void viewDidLayoutSubviews();
};
