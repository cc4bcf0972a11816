#pragma once

#include <memory>

#include "KMUIKit/KMAlertView.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui

// The card of the server settings screen for entering an API host: a title, a field and a
// confirming button. Its tag is the position of the host being edited, or -1 for a new one.
class KMAddressHostView : public KMAlertView {
public:
    static std::shared_ptr<KMAddressHostView> create();

    std::weak_ptr<ui::TextField> hostTextField;
    std::weak_ptr<ui::Button> actionButton;

    static constexpr double kCardHeight = 130;

protected:
    KMAddressHostView() = default;
    void init() override;
    void initContentView() override;
};
