#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// One number row of the phone change: a label, the number field and a hairline beneath.
class KMPhoneNumberView : public ui::View {
public:
    std::shared_ptr<ui::Label> phoneName;
    std::shared_ptr<ui::TextField> phoneNumber;
    std::shared_ptr<ui::View> line;

    void layoutSubviews() override;

protected:
    KMPhoneNumberView() = default;
    explicit KMPhoneNumberView(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;
};
