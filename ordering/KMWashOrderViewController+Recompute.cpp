// The recompute of the wash order page: what the rows, the finish time, the total and the
// offer line show, from the last estimate and the user's choices. Money is whole fen from the
// moment a price is read, so the lines shown add up to the total shown.
#include <fmt/printf.h>

#include <algorithm>

#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMKit/KMMoney.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMUIKit/AJDateHelper.h"
#include "KMUIKit/KMAdditionView.h"
#include "KMUIKit/KMSwitch.h"
#include "KMUIKit/UIColorKMKit.h"
#include "ordering/KMWashOrderViewController.h"
#include "platform/base/Dates.h"
#include "platform/base/Text.h"
#include "KMUIKit/WeakSelf.h"

namespace {

// The red used for every deduction and for the total amount.
constexpr const char* kDeductionRed = "#EF414DFF";
// The height the wash payment row takes up when it first appears; the rows below it move down by
// this much.
constexpr double kWashPayRowShift = 40;

// A price of the estimate in fen, rounded half away from zero; and back for "%.2f" texts.
std::int64_t fenFromYuan(double yuan) { return KMMoney::fromYuan(yuan).fen(); }
// Only for display: the sums themselves stay in whole fen.
double yuanFromFen(std::int64_t fen) { return static_cast<double>(fen) / 100.0; }

// What a rate discount takes off a price: the customer pays `tenths` tenths of it, rounded once
// to the fen, and the deduction is the rest, so every page shows the same figures for a rate.
std::int64_t rateDeduction(std::int64_t priceFen, float tenths) {
    // With a price of 2500 fen and 8.5 tenths, the customer pays 2125 fen and the deduction is
    // 375.
    const KMMoney price = KMMoney::fromFen(priceFen);
    return (price - price.timesTenths(tenths)).fen();
}

ui::Color deductionRed() { return KMKit::colorWithHexString(kDeductionRed); }

// The wash item of an estimate: the first level of the wash service, none without one.
std::shared_ptr<KMValueAddedItemModel> washItemOf(const KMPreOrderModel& estimate) {
    // A missing wash service or an empty level list gives no item, which offersWashDeduction
    // treats as no offer.
    return estimate.washCar && !estimate.washCar->itemArray.empty() ? estimate.washCar->itemArray.front() : nullptr;
}

bool offersWashDeduction(const std::shared_ptr<KMValueAddedItemModel>& washItem) {
    return washItem && (washItem->discount || washItem->coupon);
}

// Only a discount stored under the key counts. A missing key or a string choice (the "暂不使用"
// choice) gives null.
std::shared_ptr<KMDiscountModel> discountOf(const std::map<std::string, KMWashOrderViewController::DiscountChoice>& choices,
                                            const std::string& key) {
    const auto found = choices.find(key);
    if (found == choices.end()) return nullptr;
    const auto* discount = std::get_if<std::shared_ptr<KMDiscountModel>>(&found->second);
    return discount ? *discount : nullptr;
}

// "￥need ￥list " with the list price struck through in the separator grey.
ui::AttributedString pricePair(float needPrice, float listPrice) {
    // Each price is rounded to the fen before it is printed, so the row shows the same figure that
    // the sums count. The strike starts after the need part's length in attributed units and runs
    // to the end.
    const std::string need = fmt::sprintf("￥%.2f ", yuanFromFen(fenFromYuan(needPrice)));
    ui::AttributedString text(need + fmt::sprintf("￥%.2f ", yuanFromFen(fenFromYuan(listPrice))));
    const std::size_t from = ui::AttributedString(need).length();
    ui::TextAttributes struck;
    struck.color = KMKit::tableSeparateColor();
    struck.strikethrough = ui::UnderlineStyle::Single;
    text.addAttributes(struck, from, text.length() - from);
    return text;
}

ui::AttributedString underlined(const std::string& text) {
    ui::AttributedString result(text);
    ui::TextAttributes line;
    line.underline = ui::UnderlineStyle::Single;
    result.addAttributes(line, 0, result.length());
    return result;
}

}  // namespace

// Nothing is done without an estimate or before the view is loaded. The order matters: the wash
// payment sets couponPrice, which the total reads; the value-added pass moves the lower rows
// before the content size is taken from the last row; and the total comes last.
void KMWashOrderViewController::updateOrderInfo() {
    if (!orderInfo || !isViewLoaded()) return;
    const double width = view()->bounds().width();

    recomputeWashPayment();

    // Wheel and interior rows: price to pay and list price, or "未选"; their switches follow the
    // choice (a real change runs the switch handling, which stores the same choice again).
    const auto price = orderInfo->price;
    const auto showExtra = [&](int tag, bool chosen, float needPrice, float listPrice) {
        const auto row = getActionViewByTag(tag);
        if (!row) return;
        if (chosen) {
            row->contentLabel()->setAttributedText(pricePair(needPrice, listPrice));
        } else {
            row->contentLabel()->setText("未选");
        }
        if (const auto toggle = std::dynamic_pointer_cast<KMSwitch>(row->indicateView())) toggle->setOn(chosen);
    };
    // Without a price in the estimate the extras show 0.00 when they are chosen.
    showExtra(kWheelTag, orderPlaceInfo.clean_wheel, price ? price->wheel_need_price : 0,
              price ? price->wheel_original_price : 0);
    if (hasCleanInsideView) {
        showExtra(kInsideTag, orderPlaceInfo.clean_inside, price ? price->inside_need_price : 0,
                  price ? price->inside_original_price : 0);
    }

    // Returns the fen of the chosen levels less their deductions and lays out the value-added rows
    // and every row below them.
    const std::int64_t valueAddedFen = recomputeValueAdded(width);

    const auto last = viewArray.back();
    scrollView->setContentSize({width, last->frame().maxY() + 30});

    // Wash row: the plain price when the wash item has no offer, else the item's price.
    const auto washItem = washItemOf(*orderInfo);
    const bool washOffer = offersWashDeduction(washItem);
    if (const auto washRow = getActionViewByTag(kWashTag)) {
        washRow->mainLabel->textColor = ui::Color::blackColor();
        washRow->contentLabel()->textColor = ui::Color::blackColor();
        // With an offer the row shows the item's own price, from which the payment deduction is
        // taken; without one it shows the real wash price.
        const float shown = washOffer ? washItem->price : (price ? price->real_wash_car_price : 0);
        washRow->contentLabel()->setText(fmt::sprintf("￥%.2f", yuanFromFen(fenFromYuan(shown))));
    }

    recomputeFinishTime();

    const std::int64_t washFen = fenFromYuan(orderPlaceInfo.couponPrice);
    // A negative wash price counts as 0 and the total never goes below 0. Value-added rows at 3000
    // fen, a wash at 25.00 and the interior at 10.00 give 6500 fen, shown as "共计：￥65.00".
    std::int64_t totalFen = valueAddedFen + (washFen >= 0 ? washFen : 0);
    if (orderPlaceInfo.clean_inside && price) totalFen += fenFromYuan(price->inside_need_price);
    if (orderPlaceInfo.clean_wheel && price) totalFen += fenFromYuan(price->wheel_need_price);
    showTotal(std::max<std::int64_t>(totalFen, 0));
}

// A deduction is held when a coupon is in use or when couponId "-1" has a discount stored under
// "-1".
bool KMWashOrderViewController::holdsWashDeduction() const {
    return isUseCoupon() || (orderPlaceInfo.couponId == "-1" && discountOf(discountDictionary, "-1"));
}

void KMWashOrderViewController::dropWithdrawnWashDeduction() {
    // Returns while the estimate still offers a deduction or while none is held.
    if (offersWashDeduction(washItemOf(*orderInfo)) || !holdsWashDeduction()) return;
    // The new estimate no longer offers a coupon or discount for the wash: the one held is given
    // up and the payment is undecided again, so the row, the total and the order all count the
    // plain price.
    defaultCoupon.reset();
    discountDictionary.erase("-1");
    orderPlaceInfo.couponId = "-1";
    if (hasWashCouponView) {
        const auto payRow = getActionViewByTag(kWashPayTag);
        payRow->mainLabel->setText("请选择");
        payRow->contentLabel()->setText("");
    }
}

// Sets orderPlaceInfo.couponPrice, the wash price to pay, and fills the payment row. "0" is a
// plain payment the user chose, "-1" is a discount or undecided, and "-2" is undecided.
void KMWashOrderViewController::recomputeWashPayment() {
    const auto washItem = washItemOf(*orderInfo);
    const bool washOffer = offersWashDeduction(washItem);
    const std::int64_t realFen = fenFromYuan(orderInfo->price ? orderInfo->price->real_wash_car_price : 0);
    // A coupon or discount held (one from an accepted offer, say) is applied until an estimate
    // arrives that no longer offers it, even while the wash item offers none itself.
    if (!washOffer && !holdsWashDeduction()) {
        // The plain payment the user chose stands; otherwise there is nothing to choose yet.
        if (orderPlaceInfo.couponId != "0") orderPlaceInfo.couponId = "-1";
        orderPlaceInfo.couponPrice = yuanFromFen(realFen);
        return;
    }

    const auto payRow = getActionViewByTag(kWashPayTag);
    // The first time a deduction applies, the payment row appears and the interior, wheel, time
    // and remark rows move down by its height. The content grows by the same amount, and
    // hasWashCouponView makes sure this happens only once.
    payRow->hidden = false;
    if (!hasWashCouponView) {
        for (const auto& item : viewArray) {
            const int tag = item->tag;
            if (tag == kInsideTag || tag == kWheelTag || tag == kTimeTag || tag == kRemarkTag) {
                ui::Rect frame = item->frame();
                frame.origin.y += kWashPayRowShift;
                item->setFrame(frame);
            }
        }
        const ui::Size size = scrollView->contentSize();
        scrollView->setContentSize({size.width, size.height + kWashPayRowShift});
        hasWashCouponView = true;
    }

    // "-1" without a discount held is what a wash without offer left behind: undecided too.
    const bool undecided = orderPlaceInfo.couponId == "-2" ||
                           (orderPlaceInfo.couponId == "-1" && !discountOf(discountDictionary, "-1"));
    // Only an undecided payment takes the item's offer, with the coupon preferred over the
    // discount; a choice the user has made stands.
    if (washOffer && undecided) {
        if (washItem->coupon) {
            orderPlaceInfo.couponId = washItem->coupon->couponId;
            defaultCoupon = washItem->coupon;
        } else {
            discountDictionary["-1"] = washItem->discount;
            orderPlaceInfo.couponId = "-1";
        }
    }

    // The deduction is taken from the wash price the wash row shows.
    const std::int64_t itemFen = washOffer ? fenFromYuan(washItem->price) : realFen;
    const auto title = payRow->mainLabel;
    const auto content = payRow->contentLabel();
    // A coupon covers the whole item price, so the deduction shown is the price itself and the
    // wash costs 0.
    if (isUseCoupon()) {
        const std::string typeName = defaultCoupon && defaultCoupon->typeName ? *defaultCoupon->typeName : "洗车";
        title->setText(fmt::sprintf("%s券", typeName));
        content->setText(fmt::sprintf("-￥%.2f", yuanFromFen(itemFen)));
        content->textColor = deductionRed();
        orderPlaceInfo.couponId = defaultCoupon ? defaultCoupon->couponId : std::nullopt;
        orderPlaceInfo.couponPrice = 0;
    } else if (orderPlaceInfo.couponId == "-1") {
        const auto discount = discountOf(discountDictionary, "-1");
        // A fixed amount is capped at the price: 30 yuan off an item of 25.00 shows -￥25.00 and
        // leaves 0 to pay.
        if (discount && discount->type_id == 1) {
            const std::int64_t valueFen = fenFromYuan(discount->value);
            content->setText(fmt::sprintf("-￥%.2f", yuanFromFen(std::min(valueFen, itemFen))));
            title->setText(fmt::sprintf("%.1f元%s%s", discount->value, discount->value_added_type_name.value_or(""),
                                        discount->type.value_or("")));
            orderPlaceInfo.couponPrice = yuanFromFen(std::max<std::int64_t>(itemFen - valueFen, 0));
        } else if (discount && discount->type_id == 2) {
            const std::int64_t deduction = rateDeduction(itemFen, discount->value);
            content->setText(fmt::sprintf("-￥%.2f", yuanFromFen(deduction)));
            title->setText(fmt::sprintf("%s%.1f折券", discount->value_added_type_name.value_or(""), discount->value));
            orderPlaceInfo.couponPrice = yuanFromFen(itemFen - deduction);
        }
        content->textColor = deductionRed();
    } else {
        // A plain payment is chosen, so the full item price is paid.
        title->setText("暂不使用");
        content->setText("");
        orderPlaceInfo.couponPrice = yuanFromFen(itemFen);
    }
}

// Entries 0 and 1 are the group title and the separator. From entry 2 on, even entries are the
// type row and odd entries the discount row of type (entry - 2) / 2, so entry 5 is the discount
// row of type 1. Missing rows are made and appended, so entries have to be asked for in increasing
// order; rows once made are reused in later passes.
std::shared_ptr<KMActionView> KMWashOrderViewController::valueAddedRow(std::size_t entry, double width) {
    if (entry < valueAddedArray.size()) return std::dynamic_pointer_cast<KMActionView>(valueAddedArray[entry]);
    const std::size_t index = (entry - 2) / 2;
    const bool typeRow = entry % 2 == 0;
    std::shared_ptr<KMActionView> row;
    if (typeRow) {
        const auto& type = orderInfo->valueAddeds[index];
        // A missing or unknown pictag falls back to the "other" icon.
        auto icon = vaIconDictionary.find(type && type->pictag ? *type->pictag : "other");
        if (icon == vaIconDictionary.end()) icon = vaIconDictionary.find("other");
        // Badges are keyed by the number's text; an unknown number gives no badge image.
        const auto badge = vaBadgeDictionary.find(std::to_string(type ? type->badge : 0));
        row = createActionItem(6, "", ui::Image::named(icon->second),
                               badge != vaBadgeDictionary.end() ? ui::Image::named(badge->second) : nullptr, 2,
                               {0, 0, width, 0}, kTypeRowTag);
        KMActionView* const raw = row.get();
        row->addTarget(ui::ControlEvent::TouchUpInside, KMKit::weakCallback(this, [raw](KMWashOrderViewController& self) {
                           self.onValueAddedSelected(*raw);
                       }));
    } else {
        row = createActionItem(1, "", ui::Image::named("OrderCouponIcon"), nullptr, 2, {0, 0, width, 0}, kDiscountRowTag);
    }
    valueAddedArray.push_back(row);
    return row;
}

std::int64_t KMWashOrderViewController::recomputeValueAdded(double width) {
    for (const auto& item : valueAddedArray) item->removeFromSuperview();
    // The estimate is held for the whole pass: a nested recompute reads the same one.
    const auto estimate = orderInfo;
    // With no types nothing is shown, 0 is returned, and the rows below keep their places.
    if (estimate->valueAddeds.empty()) return 0;

    // The group title goes directly under the last wash row, viewArray[lastIndex].
    const auto groupTitle = valueAddedArray[0];
    const auto lastWashRow = viewArray[static_cast<std::size_t>(lastIndex)];
    groupTitle->setFrame({0, lastWashRow->frame().maxY(), width, kGroupTitleHeight});
    scrollView->addSubview(groupTitle);
    double y = groupTitle->frame().maxY();

    std::int64_t sumFen = 0;
    for (std::size_t i = 0; i < estimate->valueAddeds.size(); ++i) {
        // Rows made in order: a type row needs the rows before it.
        const auto typeRow = std::static_pointer_cast<KMAdditionView>(valueAddedRow(2 * i + 2, width));
        const auto discountRow = valueAddedRow(2 * i + 3, width);
        const auto type = estimate->valueAddeds[i];
        const std::string typeId = type && type->type_id ? *type->type_id : "";

        std::shared_ptr<KMValueAddedItemModel> level;
        const auto entry = addedValueDictionary.find(typeId);
        // A type with a stored choice shows the level whose subid matches it, or none if no level
        // matches. A type without a choice shows none unless it is the default service. The
        // default type takes the level with the highest non-negative sort and records it: sorts 1,
        // 3 and -1 pick the level with sort 3, and later passes then follow the first path.
        const bool isDefaultType = base::text::integerValue(typeId) == defaultSelectedVAId;
        if (type && (entry != addedValueDictionary.end() || !isDefaultType)) {
            if (entry != addedValueDictionary.end()) {
                for (const auto& candidate : type->itemArray) {
                    if (candidate && candidate->subid == entry->second) {
                        level = candidate;
                        break;
                    }
                }
            }
        } else if (type) {
            for (const auto& candidate : type->itemArray) {
                if (candidate && candidate->sort >= 0 && (!level || candidate->sort > level->sort)) level = candidate;
            }
            addedValueDictionary[typeId] = level ? level->subid : 0;
        }

        discountRow->hidden = true;
        if (level) {
            typeRow->mainLabel->setText(level->level_desc.value_or(""));
            const std::int64_t priceFen = fenFromYuan(level->price);
            typeRow->contentLabel()->setText(fmt::sprintf("￥%.2f", yuanFromFen(priceFen)));
            typeRow->contentLabel()->textColor = ui::Color::blackColor();
            typeRow->priceLabel->setAttributedText(underlined(type->desc.value_or("")));
            setSwitchSilently(typeRow, true);

            discountRow->imageView()->highlighted = true;
            discountRow->mainLabel->textColor = ui::Color::blackColor();
            discountRow->contentLabel()->textColor = ui::Color::blackColor();
            sumFen += priceFen;

            // The level's own discount is applied once; a choice already stored, including a
            // string one, is kept.
            if (discountDictionary.find(typeId) == discountDictionary.end() && level->discount) {
                discountDictionary[typeId] = level->discount;
            }
            const auto chosen = discountDictionary.find(typeId);
            if (chosen != discountDictionary.end()) {
                if (std::holds_alternative<std::string>(chosen->second)) {
                    discountRow->mainLabel->setText("暂不使用");
                    discountRow->contentLabel()->setText("");
                } else if (const auto discount = std::get<std::shared_ptr<KMDiscountModel>>(chosen->second)) {
                    std::optional<std::int64_t> deduction;
                    // Type 1 is a fixed amount capped at the level price, type 2 a rate; any other
                    // type deducts nothing.
                    if (discount->type_id == 1) deduction = std::min(fenFromYuan(discount->value), priceFen);
                    if (discount->type_id == 2) deduction = rateDeduction(priceFen, discount->value);
                    if (deduction) {
                        discountRow->contentLabel()->setText(fmt::sprintf("-￥%.2f", yuanFromFen(*deduction)));
                        discountRow->mainLabel->setText(discount->name_desc.value_or(""));
                        sumFen -= *deduction;
                    }
                    discountRow->contentLabel()->textColor = deductionRed();
                }
            }
            // The discount row is shown only for a level that offers a discount.
            discountRow->hidden = !level->discount;
        } else {
            typeRow->mainLabel->setText(type ? type->name.value_or("") : "");
            typeRow->contentLabel()->setText("未选");
            typeRow->contentLabel()->textColor = ui::Color::blackColor();
            typeRow->priceLabel->setAttributedText(underlined(type ? type->desc.value_or("") : ""));
            discountRow->imageView()->highlighted = false;
            discountRow->mainLabel->textColor = ui::Color::lightGrayColor();
            discountRow->contentLabel()->setText("");
            // Switching off a type that was on runs its switch-off handling, with its own
            // recompute, inside this one.
            if (const auto toggle = std::dynamic_pointer_cast<KMSwitch>(typeRow->indicateView())) toggle->setOn(false);
        }
        // Tags follow the type's current position, so they are renumbered on every pass.
        typeRow->tag = kTypeRowTag + static_cast<int>(i);
        discountRow->tag = kDiscountRowTag + static_cast<int>(i);

        typeRow->setFrame({0, y, width, kRowHeight});
        scrollView->addSubview(typeRow);
        y += kRowHeight;
        // A hidden discount row takes no space, so the next type row follows directly.
        if (!discountRow->hidden) {
            discountRow->setFrame({0, y, width, kRowHeight});
            scrollView->addSubview(discountRow);
            y += kRowHeight;
        }
    }

    // The separator closes the group. Every row after the last wash row is then stacked below it,
    // one after another, keeping its height.
    const auto separator = valueAddedArray[1];
    separator->setFrame({0, y, width, kSeparatorHeight});
    scrollView->addSubview(separator);
    y = separator->frame().maxY();
    for (std::size_t i = static_cast<std::size_t>(lastIndex) + 1; i < viewArray.size(); ++i) {
        ui::Rect frame = viewArray[i]->frame();
        frame.origin.y = y;
        viewArray[i]->setFrame(frame);
        y = frame.maxY();
    }
    return sumFen;
}

void KMWashOrderViewController::recomputeFinishTime() {
    // A plain flag and value rather than an optional: GCC 12 misreads the optional at -O3.
    bool known = orderInfo->eta && orderInfo->eta->endWorkTime.has_value();
    // Without chosen value-added levels the finish time is the estimate's end of work, if it has
    // one.
    double finish = known ? *orderInfo->eta->endWorkTime : 0;
    if (!addedValueDictionary.empty()) {
        std::int64_t latest = 0;
        std::int64_t needed = 0;
        bool counted = false;
        for (const auto& type : orderInfo->valueAddeds) {
            if (!type) continue;
            const auto entry = addedValueDictionary.find(type->type_id.value_or(""));
            if (entry == addedValueDictionary.end()) continue;
            const bool matches = std::any_of(type->itemArray.begin(), type->itemArray.end(), [&](const auto& level) {
                return level && level->subid == entry->second;
            });
            if (!matches) continue;
            counted = true;
            latest = std::max(latest, type->eta);
            // need_time is counted in minutes. Types with etas 1000 and 1300 and need times 30 and
            // 15 finish at 1300 + 2700 = 4000, which replaces the estimate's time.
            needed += static_cast<std::int64_t>(type->need_time) * 60;
        }
        if (counted) {
            known = true;
            finish = static_cast<double>(latest + needed);
        }
    }

    const auto timeRow = getActionViewByTag(kTimeTag);
    if (!timeRow) return;
    // With no known finish time the row's title is left empty.
    if (!known) {
        timeRow->mainLabel->setText("");
        return;
    }
    static const base::DateFormatter clockTime("HH:mm");
    const std::string time = clockTime.format(finish);
    ui::AttributedString title(fmt::sprintf("预计%s%s完成服务", AJDateHelper::dayStringFromDate(finish), time));
    const std::size_t timeLength = ui::AttributedString(time).length();
    ui::TextAttributes accent;
    accent.font = ui::Font::system(15);
    accent.color = KMKit::backgroundColor();
    // The title ends with the time followed by the four characters "完成服务", so the accent starts at
    // the length minus the time's length minus 4.
    title.addAttributes(accent, title.length() - timeLength - 4, timeLength);
    timeRow->mainLabel->setAttributedText(title);
}

void KMWashOrderViewController::showTotal(std::int64_t totalFen) {
    ui::AttributedString total(fmt::sprintf("共计：￥%.2f", yuanFromFen(totalFen)));
    ui::TextAttributes amount;
    amount.font = ui::Font::system(18);
    amount.color = deductionRed();
    // "共计：" is three characters, so the style covers the amount and its sign.
    total.addAttributes(amount, 3, total.length() - 3);
    payInfoLabel->setAttributedText(total);

    const auto price = orderInfo->price;
    const std::string name = price ? price->recommend_name.value_or("") : "";
    const double rate = price ? price->recommend_price_precent : 0;
    // The offer shows the total times the rate with no decimals. 65.00 at a rate of 0.8 prints
    // "52"; the recommendation's name is underlined in green.
    ui::AttributedString offer(fmt::sprintf("%s，实付低至%.f元", name, yuanFromFen(totalFen) * rate));
    ui::TextAttributes link;
    link.color = KMKit::greenTextColor();
    link.underline = ui::UnderlineStyle::Single;
    offer.addAttributes(link, 0, ui::AttributedString(name).length());
    payInfoSubLabel->setAttributedText(offer);
}
