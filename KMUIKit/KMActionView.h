#pragma once

#include <memory>

#include "KMUIKit/LayoutLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The labelled row of the order and payment forms: a title on the left, a value beside it or
// at the right, an accessory at the right edge, an optional badge in the top left corner and
// a separator along the bottom. The whole row is one tap target, and it lays itself out from
// its contents whenever the title or value text changes.
//
// The parts are plain records: assigning one (for example a KMSwitch as accessory) neither
// adds the new view to the row nor removes the old one; layout places whatever they hold.
class KMActionView : public ui::Button {
public:
    static std::shared_ptr<KMActionView> create(const ui::Rect& frame);

    std::shared_ptr<LayoutLabel> mainLabel;
    std::shared_ptr<LayoutLabel> contentLabel;          // its text alignment chooses its place
    std::shared_ptr<ui::Control> indicateView;          // a plain button until replaced
    std::shared_ptr<ui::ImageView> badgeImageView;
    std::shared_ptr<ui::View> separateView;
    std::shared_ptr<ui::Label> privCalculateLabel;      // never shown: measures title lines

    // The accessory when it is (still) a button, nullptr otherwise.
    std::shared_ptr<ui::Button> indicateButton() const;

    // The row, its title, value and accessory take the colour.
    void setBackgroundColor(const ui::Color& color) override;
    // The row and its accessory take the tag, so an accessory's action can tell its row.
    void setTag(int newTag);

    void layoutSubviews() override;

protected:
    explicit KMActionView(const ui::Rect& frame) : ui::Button(frame) {}
    void init() override;
};
