/*
 * Builds a fixed header from the bounds given at creation: a 50-point icon, three text rows beside
 * it, an arrow on the right and a separator at the bottom. There is no layoutSubviews, so a later
 * size change leaves everything where init put it. reloadUserInfo rewrites the three labels from
 * the shared profile and can be called again at any time.
 */
#include "account/KMUserInforView.h"

#include <fmt/printf.h>

#include "KMKit/KMUserProfileModel.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "platform/ui/ImageView.h"

namespace {

constexpr const char* kDefaultName = "洁途用户";

std::shared_ptr<ui::Label> infoLabel(double y, const char* text) {
    auto label = ui::make<ui::Label>(ui::Rect{75, y, 150, 20});
    label->setText(text);
    label->font = KMKit::normalFontWithSize(14);
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

}  // namespace

void KMUserInforView::init() {
    ui::View::init();
    const double width = bounds().width();
    const double height = bounds().height();

    auto icon = ui::make<ui::ImageView>(ui::Rect{15, 25, 50, 50});
    icon->image = ui::Image::named("UserInforIcon");
    addSubview(icon);
    // The three 20-high rows at y 22.5, 42.5 and 62.5 span 22.5 to 82.5, centred on the icon's
    // span of 25 to 75.
    userPhoneNum = infoLabel(22.5, "手机: ");
    addSubview(userPhoneNum);
    userName = infoLabel(42.5, "称呼: 洁途用户");
    addSubview(userName);
    userNum = infoLabel(62.5, "洁途用户号: ");
    addSubview(userNum);

    auto arrow = ui::make<ui::ImageView>(ui::Rect{width - 40, (height - 18) / 2, 40, 18});
    arrow->image = ui::Image::named("IconArrow");
    arrow->contentMode = ui::ContentMode::Center;
    addSubview(arrow);
    auto line = ui::make<ui::View>(ui::Rect{0, height - 1, width, 0.5});
    line->setBackgroundColor(KMKit::tableSeparateColor());
    addSubview(line);
}

void KMUserInforView::reloadUserInfo() {
    const auto profile = KMUserProfileModel::sharedModel();
    userPhoneNum->setText(fmt::sprintf("手机: %s", profile->mobile.value_or("")));
    userNum->setText(fmt::sprintf("洁途用户号: %s", profile->uuid.value_or("")));
    // A missing or empty name shows kDefaultName, the same text init puts up. A missing mobile or
    // uuid leaves only the prefix.
    const bool named = profile->name && !profile->name->empty();
    userName->setText(fmt::sprintf("称呼: %s", named ? *profile->name : kDefaultName));
}
