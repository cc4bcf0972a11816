/*
 * Builds one form row: a fixed-width name label, a phone-pad number field and a half-point line
 * along the bottom. init makes the three subviews once, and layoutSubviews places them from the
 * current bounds, so the row follows width changes.
 */
#include "account/KMPhoneNumberView.h"

#include <cmath>

#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"

namespace {

constexpr const char* kPhoneNumberGrey = "#9B9B9BFF";

}  // namespace

void KMPhoneNumberView::init() {
    ui::View::init();
    autoresizingMask = ui::Autoresizing::FlexibleWidth;
    phoneName = ui::make<ui::Label>();
    phoneName->font = KMKit::normalFontWithSize(15);
    addSubview(phoneName);
    phoneNumber = ui::make<ui::TextField>();
    phoneNumber->font = KMKit::normalFontWithSize(15);
    phoneNumber->keyboardType = ui::KeyboardType::PhonePad;
    // The field's tint is set only on systems above 7.0.0; older ones keep the default.
    if (VersionCompare::isAboveVersion("7.0.0")) phoneNumber->tintColor = KMKit::colorWithHexString(kPhoneNumberGrey);
    addSubview(phoneNumber);
    line = ui::make<ui::View>();
    line->setBackgroundColor(KMKit::colorWithHexString(kPhoneNumberGrey));
    addSubview(line);
}

void KMPhoneNumberView::layoutSubviews() {
    // Bounds are floored first. At width 320 the field spans x 90 to 305, which leaves 15 on the
    // right to match the label's 15 inset on the left.
    const double width = std::floor(bounds().width());
    const double height = std::floor(bounds().height());
    phoneName->setFrame({15, 0, 75, height});
    phoneNumber->setFrame({90, 0, width - 105, height});
    line->setFrame({0, height - 0.5, width, 0.5});
}
