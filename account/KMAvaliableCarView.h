#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

// The card that tells a user about to register a car which cars the service washes: a title,
// a scrollable text (from the start-up configuration, else a built-in one), the tick box
// "   以后不再提示" and the button "确认协议". It is the content of a KMAlertView; confirming
// stores the tick under kShowCarAvaliableKey and closes that alert.
class KMAvaliableCarView : public ui::View {
public:
    // Builds the card and lays it out once for that frame; later frame changes move nothing.
    static std::shared_ptr<KMAvaliableCarView> create(const ui::Rect& frame);

    // YES once the user ticked the box and confirmed; the car form then shows no notice.
    static constexpr const char* kShowCarAvaliableKey = "sp_show_car_avaliable_b";
    static constexpr const char* kDefaultTitle = "服务车型说明";
    static const std::string& defaultMessage();
    // The title and the text of a configured text: the first line (trimmed) and what follows
    // its line break. A text without a line break keeps the default title and is all text.
    static std::pair<std::string, std::string> splitInstruction(const std::string& instruction);

    std::shared_ptr<ui::View> backgroundView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> colorView;
    std::shared_ptr<ui::ScrollView> messageScrollView;
    std::shared_ptr<ui::Label> messageLabel;
    std::shared_ptr<ui::Button> checkButton;
    std::shared_ptr<ui::Button> confirmButton;

    void onCheckAction();
    void onConfirmAction();

protected:
    explicit KMAvaliableCarView(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;

private:
    void initView();
    // The card's own one-time layout, run from init() only.
    void viewDidLayoutSubviews();
};
