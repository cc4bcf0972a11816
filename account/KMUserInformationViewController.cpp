/*
 * Shows and edits the user's profile in a fixed four-row form filled from the shared profile. The
 * name is typed, and the gender and age group are picked from alert sheets. The gender and
 * ageGroup members hold the choices until saving; gender -1 and an unset ageGroup mean nothing has
 * been chosen. Saving checks all three, sends them to the server and, once they are stored, calls
 * viewWillPopback after a delay if the page is still on top. The change-number row pushes the
 * phone change screen.
 */
#include "account/KMUserInformationViewController.h"

#include <array>
#include <fmt/printf.h>

#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMAlertSheetView.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMAccountScreens.h"
#include "account/KMChangeUserPhoneViewController.h"
#include "platform/base/Timer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

// These are the gender codes the profile and the save request use. Any other value in the profile
// leaves the form's gender unset.
constexpr std::int64_t kMan = 1;
constexpr std::int64_t kWoman = 0;
constexpr std::array<const char*, 5> kAgeGroups = {"90后", "80后", "70后", "60后", "50后"};
constexpr const char* kDelayedPop = "viewWillPopback";

}  // namespace

std::shared_ptr<KMUserInformationViewController> KMUserInformationViewController::create() {
    return ui::make<KMUserInformationViewController>();
}

void KMUserInformationViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("个人信息");
    navigationItem.setRightBarButtonItem(ui::BarButtonItem::withTitle(
        "保存", ui::BarButtonItem::Style::Plain,
        KMKit::weakCallback(this, [](KMUserInformationViewController& self) { self.storageBtnClick(); })));
    // -1 marks that no gender is chosen. It must be set before loadViewData, which overrides it
    // only for a known code.
    gender = -1;
    layoutView();
    loadViewData();
}

void KMUserInformationViewController::viewDidAppear(bool animated) {
    KMBaseViewController::viewDidAppear(animated);
    // The form is refilled on every appearance, so a changed number shows after returning from the
    // phone change screen. A name, gender or age group picked but not saved is replaced wherever
    // the profile has a value.
    loadViewData();
}

void KMUserInformationViewController::layoutView() {
    const auto root = view();
    const double width = root->bounds().width();
    const ui::Font font = KMKit::normalFontWithSize(16);

    // Touches on the page close the name's keyboard.
    auto background = ui::make<ui::Control>(root->bounds());
    background->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    background->addTarget(ui::ControlEvent::TouchDown, KMKit::weakCallback(this, [](KMUserInformationViewController& self) {
                              self.nameText->resignFirstResponder();
                          }));
    // The background is added before the rows, so it lies beneath them and receives only touches
    // that fall outside them.
    root->addSubview(background);

    auto rows = ui::make<ui::View>(ui::Rect{0, 0, width, 166});
    rows->userInteractionEnabled = true;
    root->addSubview(rows);

    const auto label = [&](ui::Rect frame, const char* text) {
        auto made = ui::make<ui::Label>(frame);
        made->font = font;
        made->setText(text);
        rows->addSubview(made);
        return made;
    };
    const auto line = [&](double y, double height) {
        auto made = ui::make<ui::View>(ui::Rect{0, y, width, height});
        made->setBackgroundColor(KMKit::tableSeparateColor());
        rows->addSubview(made);
    };
    const auto arrow = [&](double y) {
        auto made = ui::make<ui::ImageView>(ui::Rect{width - 40, y, 40, 18});
        made->image = ui::Image::named("IconArrow");
        made->contentMode = ui::ContentMode::Center;
        rows->addSubview(made);
    };
    // Makes a label act like a button; its tag selects the action in tapClick.
    const auto tappable = [&](ui::Rect frame, const char* text, int tag) {
        auto made = label(frame, text);
        made->tag = tag;
        made->userInteractionEnabled = true;
        ui::addGestureRecognizer(*made, ui::TapGestureRecognizer::create(KMKit::weakCallback(
                                            this, [tag](KMUserInformationViewController& self) { self.tapClick(tag); })));
    };

    // The rows are 40 high with separators between them, at y 0, 40.5, 81 and 121.6, and the form
    // ends within the 166-high rows view.
    phone = label({15, 0, 200, 40}, "手机账号:  ");
    tappable({width - 95, 0, 95, 40}, "更改号码", kChangePhoneTag);
    arrow(10);
    line(40, 0.5);

    label({15, 40.5, 80, 40}, "称呼:");
    nameText = ui::make<ui::TextField>(ui::Rect{60, 40.5, width - 65, 40});
    nameText->font = font;
    nameText->placeholder = "请您输入";
    rows->addSubview(nameText);
    // The edit icon is a subview of the name field, so its frame is in the field's coordinates.
    auto revise = ui::make<ui::ImageView>(ui::Rect{width - 98, 10, 40, 19.5});
    revise->image = ui::Image::named("UserRevise");
    nameText->addSubview(revise);
    line(80.5, 0.5);

    sexLabel = label({15, 81, 80, 40}, "称谓:");
    tappable({width - 80, 81, 80, 40}, "请选择", kGenderTag);
    arrow(91);
    line(121, 0.6);

    ageLabel = label({15, 121.6, 150, 40}, "年龄:");
    tappable({width - 80, 121.6, 80, 40}, "请选择", kAgeGroupTag);
    arrow(131.6);
    line(161.6, 0.5);
}

void KMUserInformationViewController::loadViewData() {
    const auto profile = KMUserProfileModel::sharedModel();
    phone->setText(fmt::sprintf("手机:  %s", profile->mobile.value_or("")));
    if (profile->name && !profile->name->empty()) nameText->setText(*profile->name);
    if (profile->gender == KMNumber(kMan)) setGender(kMan);
    if (profile->gender == KMNumber(kWoman)) setGender(kWoman);
    if (profile->age_group && !profile->age_group->empty()) setAgeGroup(*profile->age_group);
}

void KMUserInformationViewController::setGender(std::int64_t value) {
    gender = value;
    sexLabel->setText(value == kMan ? "称谓:  先生" : "称谓:  女士");
}

void KMUserInformationViewController::setAgeGroup(const std::string& value) {
    ageGroup = value;
    ageLabel->setText(fmt::sprintf("年龄:  %s", value));
}

void KMUserInformationViewController::tapClick(int tag) {
    if (tag == kChangePhoneTag) {
        if (const auto navigation = navigationController()) {
            navigation->pushViewController(KMChangeUserPhoneViewController::create(), true);
        }
        return;
    }
    if (tag != kGenderTag && tag != kAgeGroupTag) return;
    // The sheet reports back through alertSheet, and its tag records which choice it is for.
    auto sheet = KMAlertSheetView::create(std::static_pointer_cast<KMUserInformationViewController>(shared_from_this()));
    sheet->tag = tag;
    if (tag == kGenderTag) {
        sheet->addButtonWithText("先生");
        sheet->addButtonWithText("女士");
    } else {
        for (const char* group : kAgeGroups) sheet->addButtonWithText(group);
    }
    sheet->showInView(view());
}

void KMUserInformationViewController::alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) {
    if (sheet.tag == kGenderTag) {
        // Button indexes follow the order the buttons were added, starting at 1. Any other index
        // changes nothing.
        if (clickedButtonAtIndex == 1) setGender(kMan);
        if (clickedButtonAtIndex == 2) setGender(kWoman);
        return;
    }
    if (sheet.tag == kAgeGroupTag && clickedButtonAtIndex >= 1 &&
        clickedButtonAtIndex <= static_cast<long>(kAgeGroups.size())) {
        // For example, index 3 picks kAgeGroups[2].
        setAgeGroup(kAgeGroups[static_cast<std::size_t>(clickedButtonAtIndex - 1)]);
    }
}

void KMUserInformationViewController::storageBtnClick() {
    // The checks run in the order gender, age, name, and stop at the first missing value with its
    // own toast. Nothing is sent until all three pass.
    if (gender < 0) return KMToast::showHUDWithText("称谓不能为空！");
    if (!ageGroup) return KMToast::showHUDWithText("年龄不能为空");
    if (nameText->text().empty()) return KMToast::showHUDWithText("姓名不能为空");
    showLoadingHUD();
    // The answer, and the delayed return after it, hold the page until they have run.
    auto self = std::static_pointer_cast<KMUserInformationViewController>(shared_from_this());
    KMBFRequest::fixUserInformationRequestWithResult(
        [self](auto, const KMRequestError& error, auto) {
            self->hiddenLoadingHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            // The server kept the profile: say so even when the page has gone.
            KMToast::showHUDWithText("保存成功");
            // The call is keyed by this page and kDelayedPop. When it fires, viewWillPopback runs
            // only if the page is still in its stack and on top, so a user who has moved on stays
            // where they are.
            base::DelayedCalls::perform(self.get(), kDelayedPop, kPopDelay, [self] {
                const auto navigation = self->navigationController();
                if (KMAccountScreens::isInItsStack(*self) && navigation->topViewController() == self) {
                    self->viewWillPopback();
                }
            });
        },
        nameText->text(), gender, *ageGroup);
}
