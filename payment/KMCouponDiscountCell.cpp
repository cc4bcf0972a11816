/*
 * Builds the card row used for both coupons and discounts. prepareTable configures a table and
 * registers a factory for these cells. init creates the card, its pictures and its four labels
 * once; layoutSubviews sizes them from the cell's bounds; setCellWithCoupon writes the texts for
 * one item. The selection mark is only created here, and callers set its highlighted state.
 */
#include "payment/KMCouponDiscountCell.h"

#include <fmt/printf.h>

#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"

namespace {

constexpr const char* kFinePrintGrey = "#9B9B9BFF";

std::shared_ptr<ui::ImageView> picture(const char* name) {
    auto view = ui::make<ui::ImageView>(ui::Image::named(name));
    return view;
}

std::shared_ptr<ui::Label> couponLabel(const ui::Font& font, const ui::Color& color, ui::TextAlignment alignment) {
    auto made = ui::make<ui::Label>();
    made->font = font;
    made->textColor = color;
    made->textAlignment = alignment;
    return made;
}

}  // namespace

std::shared_ptr<KMCouponDiscountCell> KMCouponDiscountCell::create() { return ui::make<KMCouponDiscountCell>(); }

void KMCouponDiscountCell::prepareTable(ui::TableView& table) {
    table.separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table.autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    table.setBackgroundColor(KMKit::mainBgColor());
    // Each cell the table creates gets the page background on its content view, so only the card
    // itself shows white.
    table.registerCell(kReuseIdentifier, [] {
        auto cell = create();
        cell->contentView()->setBackgroundColor(KMKit::mainBgColor());
        return cell;
    });
}

void KMCouponDiscountCell::init() {
    ui::TableViewCell::init();
    selectionStyle = ui::TableViewCellSelectionStyle::None;

    // The card has rounded corners and a soft grey shadow. All pictures and labels are its
    // children, so they are laid out in card coordinates.
    baseView = ui::make<ui::View>();
    baseView->setBackgroundColor(ui::Color::whiteColor());
    baseView->layer.cornerRadius = 4;
    baseView->layer.shadowColor = ui::Color::grayColor();
    baseView->layer.shadowOffset = {1, 1};
    baseView->layer.shadowOpacity = 0.8;
    baseView->layer.shadowRadius = 2;
    contentView()->addSubview(baseView);

    topImageView = picture("CouponDiscountTop");
    bottomImageView = picture("CouponDiscountBottom");
    specialImageView = picture("CouponDiscountSpecial");
    specialImageView->hidden = true;
    selectImageView = picture("IconGRoundOff");
    selectImageView->highlightedImage = ui::Image::named("IconGRoundOn");
    for (const auto& view : {topImageView, bottomImageView, specialImageView, selectImageView}) baseView->addSubview(view);

    const ui::Color grey = KMKit::colorWithHexString(kFinePrintGrey);
    titleLabel = couponLabel(ui::Font::boldSystem(20), KMKit::greenTextColor(), ui::TextAlignment::Left);
    titleLabel->numberOfLines = 0;
    priceLabel = couponLabel(ui::Font::boldSystem(18), KMKit::greenTextColor(), ui::TextAlignment::Right);
    expiryLabel = couponLabel(KMKit::normalFontWithSize(12), grey, ui::TextAlignment::Left);
    cityLabel = couponLabel(KMKit::normalFontWithSize(12), grey, ui::TextAlignment::Right);
    for (const auto& view : {titleLabel, priceLabel, expiryLabel, cityLabel}) baseView->addSubview(view);
}

void KMCouponDiscountCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The card is inset 10 points at the sides, 5 at the top and 10 at the bottom. For a 320 by
    // 130 cell, w is 300 and h is 115: the bottom picture fills 80 to 115, the mark sits at (266,
    // 37), and expiry and city share the last 35 points.
    const double w = bounds().width() - 20;
    const double h = bounds().height() - 15;
    baseView->setFrame({10, 5, w, h});
    topImageView->setFrame({0, 0, w, 10});
    bottomImageView->setFrame({0, 80, w, 35});
    // The special badge keeps its picture's own size at the card's corner, or takes zero size when
    // there is no picture.
    const ui::Size special = specialImageView->image ? specialImageView->image->size() : ui::Size{};
    specialImageView->setFrame({0, 0, special.width, special.height});
    selectImageView->setFrame({w - 34, h - 78, 24, 24});
    titleLabel->setFrame({13, 20, w - 130, 56});
    priceLabel->setFrame({w - 116, 20, 73, 56});
    expiryLabel->setFrame({40, h - 35, 100, 35});
    cityLabel->setFrame({w - 110, h - 35, 100, 35});
}

void KMCouponDiscountCell::setCellWithCoupon(const std::shared_ptr<KMCouponModel>& coupon,
                                             const std::shared_ptr<KMDiscountModel>& discount) {
    if (coupon) {
        titleLabel->setText(coupon->typeName.value_or(""));
        // Coupons show no price, and the special badge appears only for special coupons; the
        // discount branch always hides it.
        priceLabel->setText("");
        expiryLabel->setText(fmt::sprintf("有效期：%d天", coupon->exp_days));
        cityLabel->setText(fmt::sprintf("限%s使用", coupon->cityname.value_or("")));
        specialImageView->hidden = !coupon->special;
        return;
    }
    specialImageView->hidden = true;
    // With neither item given, only the special badge changes and the texts are left as they were.
    if (!discount) return;
    titleLabel->setText(discount->value_added_type_name.value_or("") + discount->type.value_or(""));
    // type_id 1 prints the value after the currency sign (5 gives "￥5.0"), and 2 prints it before
    // 折 (8.5 gives "8.5折"); any other type clears the price.
    if (discount->type_id == 1) {
        priceLabel->setText(fmt::sprintf("￥%.1f", discount->value));
    } else if (discount->type_id == 2) {
        priceLabel->setText(fmt::sprintf("%.1f折", discount->value));
    } else {
        priceLabel->setText("");
    }
    expiryLabel->setText(fmt::sprintf("有效期：%d天", discount->exp_days));
    cityLabel->setText(fmt::sprintf("限%s使用", discount->cityname.value_or("")));
}
