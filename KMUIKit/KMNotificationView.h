#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// The card that tells the user about a notice for the current city, shown inside an empty
// KMAlertView. It reads the notice for the stored "last_city_id" from the start-up
// configuration's "citymsg"; confirming with "以后不再提示" ticked stores the notice under
// "city_notification_key", so the home does not show that text again. Confirming closes the
// hosting alert.
class KMNotificationView : public ui::View {
public:
    static std::shared_ptr<KMNotificationView> initWithFrame(const ui::Rect& frame);

    // The user-defaults key of the notice text the user chose not to see again.
    static constexpr const char* kHiddenNoticeKey = "city_notification_key";

    std::shared_ptr<ui::View> backgroundView;   // the white card
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> colorView;        // the separator
    std::shared_ptr<ui::Label> messageLabel;
    std::shared_ptr<ui::Button> checkButton;
    std::shared_ptr<ui::Button> confirmButton;

    static constexpr double kTextRoom = 170;    // the card's height above and below the notice
    static constexpr double kFrameMargin = 60;  // the card keeps this much of the frame free

protected:
    using ui::View::View;
    void init() override;

private:
    void confirm();
    std::optional<std::string> notice_;
};
