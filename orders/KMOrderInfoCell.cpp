/*
 * Lays out the order detail's place-and-remark row and computes that row's height from the same
 * order, so the two must agree. getContentHeight gives the row its height, and updateWithOrderInfo
 * then places the views inside it. The place line always fills the top 30 points. The separator,
 * remark icon, caption and remark text show only when the order has a non-empty remark, and are
 * hidden otherwise so that a reused cell drops a remark it showed before.
 */
#include "orders/KMOrderInfoCell.h"

#include <cmath>
#include <string>

#include "KMKit/KMOrderDetailModel.h"
#include "platform/base/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Make.h"
#include "platform/ui/TextMeasurer.h"

namespace {

constexpr double kTextWidth = 270;
constexpr double kTextMaximumHeight = 300;
constexpr double kRemarkFontSize = 15;     // the height the row is given for the remark
constexpr double kLabelFontSize = 13;      // the size the row shows it at
// Caption line, gap and bottom margin around the remark.
constexpr double kRemarkExtra = 28 + 5 + 30;
constexpr const char* kPlaceTitle = "停放位置";
constexpr const char* kRemarkCaption = "备注";

// An absent remark and an empty one are treated alike: the row stays one line.
bool hasRemark(const KMOrderDetailModel& order) { return order.remark && !order.remark->empty(); }

double remarkHeight(const std::string& remark, const ui::Font& font) {
    // Text wraps at the 270-point width and is capped at 300 points, so even a very long remark
    // cannot make the row taller than 300 + 63 = 363.
    return ui::TextMeasurer::shared().wrappedSize(remark, font, kTextWidth, kTextMaximumHeight).height;
}

}  // namespace

KMOrderInfoCell::KMOrderInfoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<KMOrderInfoCell> KMOrderInfoCell::create() { return ui::make<KMOrderInfoCell>(); }

std::int64_t KMOrderInfoCell::getContentHeight(const KMOrderDetailModel& order) {
    if (!hasRemark(order)) return static_cast<std::int64_t>(kPlaceLineHeight);
    // The remark is measured at 15 points, though it shows at 13, and the fraction is dropped: a
    // remark measuring 36.6 points gives 36.6 + 63 = 99.
    return static_cast<std::int64_t>(remarkHeight(*order.remark, ui::Font::system(kRemarkFontSize)) + kRemarkExtra);
}

void KMOrderInfoCell::init() {
    ui::TableViewCell::init();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(ui::Color::whiteColor());
    const auto content = contentView();
    content->setBackgroundColor(ui::Color::whiteColor());

    placeImageView = ui::make<ui::ImageView>();
    placeImageView->image = ui::Image::named("IconPosition");
    placeImageView->sizeToFit();
    content->addSubview(placeImageView);
    placeLabel = ui::make<ui::Label>();
    placeLabel->font = ui::Font::system(kLabelFontSize);
    content->addSubview(placeLabel);
    placeSeparateView = ui::make<ui::View>();
    placeSeparateView->setBackgroundColor(ui::Color::white(0.95));
    content->addSubview(placeSeparateView);

    markImageView = ui::make<ui::ImageView>();
    markImageView->image = ui::Image::named("IconMark");
    markImageView->sizeToFit();
    content->addSubview(markImageView);
    markNameLabel = ui::make<ui::Label>();
    markNameLabel->font = ui::Font::system(kLabelFontSize);
    markNameLabel->textColor = ui::Color::white(0.7);
    markNameLabel->setText(kRemarkCaption);
    content->addSubview(markNameLabel);
    markLabel = ui::make<ui::Label>();
    markLabel->font = ui::Font::system(kLabelFontSize);
    markLabel->numberOfLines = 10;
    markLabel->lineBreakMode = ui::LineBreakMode::WordWrap;
    content->addSubview(markLabel);
}

void KMOrderInfoCell::updateWithOrderInfo(const KMOrderDetailModel& order) {
    ui::AttributedString place("停放位置  " + order.address.value_or(""),
                               ui::TextAttributes{.font = ui::Font::system(kLabelFontSize)});
    // Only the title's UTF-16 length is grey, so the two spaces and the address keep the label's
    // default colour.
    place.addAttributes(ui::TextAttributes{.color = ui::Color::white(0.7)}, 0, base::text::utf16Length(kPlaceTitle));
    placeLabel->setAttributedText(place);
    placeImageView->setCenter({25, 15});
    placeLabel->setFrame({40, 0, kTextWidth, kPlaceLineHeight});

    const bool remark = hasRemark(order);
    placeSeparateView->hidden = !remark;
    markImageView->hidden = !remark;
    markNameLabel->hidden = !remark;
    markLabel->hidden = !remark;
    if (!remark) return;
    placeSeparateView->setFrame({0, 29.5, 320, 0.5});
    markLabel->setText(*order.remark);
    markImageView->setCenter({25, 45});
    markNameLabel->setFrame({40, 30, kTextWidth, kPlaceLineHeight});
    // The text starts at 58, just under the caption. Its height is measured at the label's own
    // 13-point font, while the row's height was measured at 15 points.
    markLabel->setFrame({40, 58, kTextWidth, remarkHeight(*order.remark, markLabel->font)});
}
