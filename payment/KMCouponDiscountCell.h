#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

class KMCouponModel;
class KMDiscountModel;

// The row of one wash coupon or one discount, drawn as a card with a selection mark. Filling
// sets the texts and the special picture; the mark (selectImageView highlighted) belongs to
// the screens.
class KMCouponDiscountCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";
    static std::shared_ptr<KMCouponDiscountCell> create();
    // Sets up a list of these cards: no separators, the page's background, growing with its
    // screen, rows of this kind registered.
    static void prepareTable(ui::TableView& table);

    std::shared_ptr<ui::View> baseView;
    std::shared_ptr<ui::ImageView> topImageView;
    std::shared_ptr<ui::ImageView> bottomImageView;
    std::shared_ptr<ui::ImageView> specialImageView;
    std::shared_ptr<ui::ImageView> selectImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::Label> expiryLabel;
    std::shared_ptr<ui::Label> cityLabel;

    // A given coupon wins over the discount.
    void setCellWithCoupon(const std::shared_ptr<KMCouponModel>& coupon, const std::shared_ptr<KMDiscountModel>& discount);
    void layoutSubviews() override;

protected:
    KMCouponDiscountCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}
    void init() override;
};
