#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/KMAlertSheetDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

// "个人信息": the masked number with a link to the phone change, and the name, form of
// address and age group, saved to the server with "保存". Filled from the shared profile each
// time it appears.
class KMUserInformationViewController : public KMBaseViewController, public KMAlertSheetDelegate {
public:
    static std::shared_ptr<KMUserInformationViewController> create();

    std::shared_ptr<ui::Label> phone;
    std::shared_ptr<ui::TextField> nameText;
    std::shared_ptr<ui::Label> sexLabel;
    std::shared_ptr<ui::Label> ageLabel;

    std::int64_t gender = -1;              // -1 not chosen, 1 先生, 0 女士
    std::optional<std::string> ageGroup;   // the chosen age-group text

    void storageBtnClick();
    // The tappable labels, by tag: the phone change, the form of address, the age group.
    void tapClick(int tag);
    void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "KMUserInformationViewController"; }

    static constexpr int kChangePhoneTag = 0;
    static constexpr int kGenderTag = 1;
    static constexpr int kAgeGroupTag = 2;
    // How long "保存成功" shows before the page goes back.
    static constexpr double kPopDelay = 1.5;

protected:
    KMUserInformationViewController() = default;

private:
    void layoutView();
    void loadViewData();
    void setGender(std::int64_t value);
    void setAgeGroup(const std::string& value);
};
