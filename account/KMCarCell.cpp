/*
 * Builds and fills the table cell for one car. init() sets up the photo frame and the radio mark,
 * which is kept as the accessory view and is lit through its highlighted state. setCar() fills the
 * photo and three text lines, and layoutSubviews() places them in a 105-point row.
 */
#include "account/KMCarCell.h"

#include <fmt/format.h>

#include "KMKit/KMUserCarModel.h"
#include "platform/ui/ImageLoader.h"

namespace {

constexpr const char* kPhotoPlaceholder = "CarLogoDefault";

}  // namespace

std::shared_ptr<KMCarCell> KMCarCell::create() { return ui::make<KMCarCell>(); }

void KMCarCell::init() {
    ui::TableViewCell::init();
    mark_ = ui::make<ui::ImageView>(ui::Image::named("IconGRoundOff"));
    mark_->highlightedImage = ui::Image::named("IconGRoundOn");
    setAccessoryView(mark_);
    selectionStyle = ui::TableViewCellSelectionStyle::None;

    textLabel()->font = ui::Font::system(15);
    textLabel()->numberOfLines = 3;
    textLabel()->textAlignment = ui::TextAlignment::Left;

    const auto photo = imageView();
    photo->contentMode = ui::ContentMode::Center;
    photo->layer.cornerRadius = 4;
    photo->setClipsToBounds(true);
    photo->layer.borderWidth = 0.5;
    photo->layer.borderColor = ui::Color::white(0.9, 1);

    setBackgroundColor(ui::Color::whiteColor());
    textLabel()->setBackgroundColor(ui::Color::whiteColor());
    contentView()->setBackgroundColor(ui::Color::whiteColor());
}

void KMCarCell::setCar(const KMUserCarModel& car) {
    const auto placeholder = ui::Image::named(kPhotoPlaceholder);
    // A car without a photo address, or with an empty one, shows the placeholder and asks for nothing.
    if (car.pic.value_or("").empty()) {
        // A reused cell may still have a load pending from its previous car, so that load is
        // cancelled before the placeholder is set.
        ui::cancelImageLoad(*imageView());
        imageView()->image = placeholder;
    } else {
        ui::setImageWithURL(*imageView(), *car.pic, placeholder);
    }
    // A missing plate, model or colour prints as nothing after its caption.
    textLabel()->setText(fmt::format("车牌号码：{}\n车型：{}\n颜色：{}", car.plate.value_or(""), car.model.value_or(""),
                                     car.color.value_or("")));
}

void KMCarCell::selectItem() { mark_->highlighted = true; }

void KMCarCell::deSelectItem() { mark_->highlighted = false; }

// The mark's highlighted flag is the only record of the choice that this cell keeps.
bool KMCarCell::isMarked() const { return mark_->highlighted; }

void KMCarCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    // The photo is 75 high with 15 above and below, which fills the 105-point row, and the text
    // starts 5 points right of the photo's edge (15+105).
    contentView()->setFrame({0, 0, width, 105});
    textLabel()->setFrame({125, 15, width - 125, 75});
    imageView()->setFrame({15, 15, 105, 75});
}
