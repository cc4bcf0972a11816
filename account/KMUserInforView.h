#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The side drawer's header: the user's icon, masked mobile number, name and user number, with
// an arrow to the profile page. reloadUserInfo refreshes the texts from the shared profile.
class KMUserInforView : public ui::View {
public:
    std::shared_ptr<ui::Label> userPhoneNum;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Label> userNum;

    void reloadUserInfo();

protected:
    KMUserInforView() = default;
    explicit KMUserInforView(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;
};
