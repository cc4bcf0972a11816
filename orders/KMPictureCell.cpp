/*
 * Builds a reusable table cell that shows one picture's name above the picture. init creates a
 * label, a button and an image view once. updateWithPicInfo lays them out at fixed frames, starts
 * the image load and returns the button, so the screen can attach its own tap action. The image
 * view covers exactly the button's frame but takes no touches, so taps on the picture go to the
 * button.
 */
#include "orders/KMPictureCell.h"

#include "KMKit/KMOrderPicModel.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Make.h"

namespace {

const ui::Rect kNameFrame{10, 0, 300, 30};
const ui::Rect kPictureFrame{0, 30, 320, 80};

}  // namespace

KMPictureCell::KMPictureCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<KMPictureCell> KMPictureCell::create() { return ui::make<KMPictureCell>(); }

void KMPictureCell::init() {
    ui::TableViewCell::init();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    const auto content = contentView();
    content->setBackgroundColor(ui::Color::whiteColor());
    // Name, button, picture: the picture lies over the button and lets the touches through.
    nameLabel = ui::make<ui::Label>();
    nameLabel->font = ui::Font::system(14);
    content->addSubview(nameLabel);
    actionButton = ui::make<ui::Button>();
    actionButton->setBackgroundColor(ui::Color::whiteColor());
    content->addSubview(actionButton);
    picImageView = ui::make<ui::ImageView>();
    picImageView->contentMode = ui::ContentMode::ScaleAspectFit;
    picImageView->userInteractionEnabled = false;
    content->addSubview(picImageView);
}

std::shared_ptr<ui::Button> KMPictureCell::updateWithPicInfo(const KMOrderPicModel& photo) {
    // A missing name or URL becomes an empty string here, so a photo model with neither still
    // fills the cell.
    nameLabel->setText(photo.name.value_or(""));
    nameLabel->setFrame(kNameFrame);
    picImageView->setFrame(kPictureFrame);
    actionButton->setFrame(kPictureFrame);
    ui::setImageWithURL(*picImageView, photo.url.value_or(""), ui::Image::named(kPlaceholderImage));
    return actionButton;
}
