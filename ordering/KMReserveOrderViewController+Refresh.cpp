// The refresh of the reservation page: what the rows and the bottom bar show, from the last
// answers and the user's choices, and the price rule of the total. Money is whole fen from
// the moment a price is read.
#include <fmt/printf.h>

#include <algorithm>

#include "KMKit/KMMoney.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "ordering/KMReserveOrderViewController.h"

namespace {

constexpr const char* kPriceRed = "#EF414DFF";
constexpr double kLineSpacing = 6;
// The discount type_id values applyPriceRule knows. Any other type shows an empty value and leaves
// the payable amount at the slot's price.
constexpr int kAmountOffType = 1;
constexpr int kRateType = 2;

ui::Color priceRed() { return KMKit::colorWithHexString(kPriceRed); }

ui::TextAttributes redPrice(unsigned size) {
    ui::TextAttributes red;
    red.color = priceRed();
    red.font = KMKit::normalFontWithSize(size);
    return red;
}

// Fen to yuan for display, for example 2500 fen gives 25.0.
double yuanOf(KMMoney amount) { return static_cast<double>(amount.fen()) / 100.0; }

}  // namespace

// A changed car id is stored in orderPlaceInfo before the preview request. While there is no car
// id, every refresh sends the request again.
void KMReserveOrderViewController::updateView() {
    if (!currentCarId || currentCarId != orderPlaceInfo.carId) {
        orderPlaceInfo.carId = currentCarId;
        requestOrderPreview();
    }

    ui::TextAttributes spaced;
    spaced.lineSpacing = kLineSpacing;
    reserveAdressCarView->reserveAddressView->mainLabel->setAttributedText(ui::AttributedString(addressString, spaced));
    showCar();

    const bool hasItem = currentVasItem != nullptr;
    reserveTypeView->hidden = !hasItem;
    reserveWorkerMarkView->hidden = !hasItem;
    // The pay button's steps below can only disable it. It ends up enabled only with a service
    // item, a time slot and the ticked agreement.
    setPayEnabled(hasItem);
    setPayInfoHidden(!hasItem);
    if (hasItem) {
        showServiceItem();
        showTimeSlot();
    }
    // Comes last so that no earlier step can re-enable the button while the agreement is unticked.
    if (!reserveWorkerMarkView->reserveAgreementView->isSelected()) setPayEnabled(false);
}

// With no car, the id sent with the order is cleared as well. Otherwise the title reads the plate,
// a line break, then brand, two spaces, model, a space and size. All of it is grey at 14 points
// except the plate, which is black.
void KMReserveOrderViewController::showCar() {
    const auto row = reserveAdressCarView->reserveCarView;
    if (!currentCar) {
        orderPlaceInfo.carId.reset();
        row->mainLabel->setText(kNoCarText);
        return;
    }
    const std::string plate = currentCar->plate.value_or("");
    const std::string text = fmt::sprintf("%s\n%s  %s %s", plate, currentCar->brand.value_or(""),
                                          currentCar->model.value_or(""), currentCar->carsizeinfo.value_or(""));
    ui::TextAttributes rest;
    rest.font = KMKit::normalFontWithSize(14);
    rest.color = ui::Color::grayColor();
    rest.lineSpacing = kLineSpacing;
    ui::AttributedString shown(text, rest);
    ui::TextAttributes plateLook;
    plateLook.color = ui::Color::blackColor();
    // The plate's length is taken as an AttributedString so the range uses the same units as
    // addAttributes.
    shown.addAttributes(plateLook, 0, ui::AttributedString(plate).length());
    row->mainLabel->setAttributedText(shown);
}

void KMReserveOrderViewController::showServiceItem() {
    const auto row = reserveTypeView->reserveTypeView;
    row->mainLabel->setText(currentVasItem->level_desc.value_or(""));
    ui::TextAttributes link;
    link.color = KMKit::greenTextColor();
    link.underline = ui::UnderlineStyle::Single;
    link.font = KMKit::normalFontWithSize(15);
    // The value label shows kServiceIntroText as a green underlined link, and the row is laid out
    // again so it fits the new text.
    row->contentLabel()->setAttributedText(ui::AttributedString(kServiceIntroText, link));
    row->layoutSubviews();
}

void KMReserveOrderViewController::showTimeSlot() {
    const auto row = reserveTypeView->reserveTimeView;
    // Without a slot, payment is disabled, the totals are hidden, the price is emptied and the
    // discount row goes. The price rule is not run.
    if (!currentTimeItem) {
        setPayEnabled(false);
        setPayInfoHidden(true);
        row->contentLabel()->setText("");
        setDiscountRowShown(false);
        return;
    }
    row->contentView()->hidden = false;
    // Restores the two black lines and the visible price area that showTimeMessage replaces with
    // red, unlimited text.
    row->mainLabel->numberOfLines = 2;
    row->mainLabel->textColor = ui::Color::blackColor();
    row->mainLabel->setText(
        fmt::sprintf("%s\n%s", currentTimeItem->datemsg.value_or(""), currentTimeItem->timemsg.value_or("")));
    row->contentLabel()->setAttributedText(
        ui::AttributedString(fmt::sprintf("￥%s", currentTimeItem->price.value_or("")), redPrice(15)));
    row->layoutSubviews();
    applyPriceRule();
}

// Example for a slot priced "30": an amount-off discount of 5 shows its own yuan text and leaves
// 30 - 5 payable. A discount larger than the price stops the payable amount at KMMoney(). A rate
// discount shows its value with one decimal and "折", and the price goes through timesTenths with
// that value.
void KMReserveOrderViewController::applyPriceRule() {
    const std::string priceText = currentTimeItem->price.value_or("");
    const KMMoney price = KMMoney::fromYuanText(priceText);
    ui::AttributedString total;
    if (defaultDiscount) {
        setDiscountRowShown(true);
        const auto row = reserveTypeView->reserveDiscountView;
        row->mainLabel->setText(defaultDiscount->type.value_or(""));
        KMMoney payable = price;
        std::string value;
        switch (defaultDiscount->type_id) {
        case kAmountOffType: {
            const KMMoney off = KMMoney::fromYuan(defaultDiscount->value);
            value = "￥" + off.yuanText();
            payable = std::max(price - off, KMMoney());
            break;
        }
        case kRateType:
            value = fmt::sprintf("%.1f折", defaultDiscount->value);
            payable = price.timesTenths(defaultDiscount->value);
            break;
        default:
            break;
        }
        row->contentLabel()->setAttributedText(ui::AttributedString(value, redPrice(15)));
        row->layoutSubviews();
        total = ui::AttributedString("共计：￥" + payable.yuanText());
        showOfferLine(yuanOf(payable));
    } else {
        setDiscountRowShown(false);
        // The slot's price is shown as the server wrote it.
        total = ui::AttributedString("共计：￥" + priceText);
        showOfferLine(yuanOf(price));
    }
    // Offset 3 skips "共计：", so the red 18-point style covers the currency sign and the amount.
    total.addAttributes(redPrice(18), 3, total.length() - 3);
    payInfoLabel->setAttributedText(total);
}

// The line reads the recommended name, then the payable amount times recommend_price_precent with
// no decimals; for example 25 at rate 0.8 shows 20. Without orderInfo or its price, the name is
// empty and the rate is 0, so the line ends in 0元. Only the name is styled as a green underlined
// link.
void KMReserveOrderViewController::showOfferLine(double payable) {
    const auto price = orderInfo ? orderInfo->price : nullptr;
    const std::string name = price ? price->recommend_name.value_or("") : "";
    const double rate = price ? static_cast<double>(price->recommend_price_precent) : 0;
    ui::AttributedString offer(fmt::sprintf("%s，实付低至%.f元", name, payable * rate));
    ui::TextAttributes link;
    link.color = KMKit::greenTextColor();
    link.underline = ui::UnderlineStyle::Single;
    offer.addAttributes(link, 0, ui::AttributedString(name).length());
    payInfoSubLabel->setAttributedText(offer);
}

// A disabled button is both highlighted and without touches, and payEnabled requires both to be
// undone.
void KMReserveOrderViewController::setPayEnabled(bool enabled) {
    payButton->setHighlighted(!enabled);
    payButton->userInteractionEnabled = enabled;
}

bool KMReserveOrderViewController::payEnabled() const {
    return payButton->userInteractionEnabled && !payButton->isHighlighted();
}

void KMReserveOrderViewController::setPayInfoHidden(bool hidden) {
    payInfoLabel->hidden = hidden;
    payInfoSubLabel->hidden = hidden;
}

void KMReserveOrderViewController::setDiscountRowShown(bool shown) {
    const auto row = reserveTypeView->reserveDiscountView;
    // Returns when the row already has the requested state. This way the worker view is moved by
    // the discount row's 45 points only once per change, and repeated calls cannot drift it.
    if (row->hidden != shown) return;
    row->hidden = !shown;
    reserveTypeView->reserveTimeView->separateView->hidden = !shown;
    ui::Rect frame = reserveWorkerMarkView->frame();
    frame.origin.y += shown ? KMReserveOrderView::kDiscountRowHeight : -KMReserveOrderView::kDiscountRowHeight;
    reserveWorkerMarkView->setFrame(frame);
}

// The message replaces the slot's text in red, on as many lines as it needs, and the price area is
// hidden. When locked, the row also stops taking taps.
void KMReserveOrderViewController::showTimeMessage(const std::string& message, bool locked) {
    const auto row = reserveTypeView->reserveTimeView;
    row->mainLabel->numberOfLines = 0;
    row->mainLabel->textColor = ui::Color::redColor();
    row->mainLabel->setText(message);
    row->contentView()->hidden = true;
    if (locked) setTimeRowLocked(true);
    row->layoutSubviews();
}

// Locking hides the arrow and blocks touches on the whole time row.
void KMReserveOrderViewController::setTimeRowLocked(bool locked) {
    const auto row = reserveTypeView->reserveTimeView;
    row->indicateView()->hidden = locked;
    row->userInteractionEnabled = !locked;
}
