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
// The accessory and the value slot may be replaced (a KMSwitch as accessory, a text input as
// value): the setters put the new view into the row in place of the old one. The row's tag,
// however it is assigned, is also the accessory's, so an accessory's action can tell its row.
class KMActionView : public ui::Button {
public:
    static std::shared_ptr<KMActionView> create(const ui::Rect& frame);

    std::shared_ptr<LayoutLabel> mainLabel;
    std::shared_ptr<ui::ImageView> badgeImageView;
    std::shared_ptr<ui::View> separateView;
    std::shared_ptr<ui::Label> privCalculateLabel;      // never shown: measures title lines

    // The accessory: a plain button until replaced; the replacement takes the row's tag.
    const std::shared_ptr<ui::Control>& indicateView() const { return indicateView_; }
    void setIndicateView(std::shared_ptr<ui::Control> view);
    // The accessory when it is (still) a button, nullptr otherwise.
    std::shared_ptr<ui::Button> indicateButton() const;

    // The value slot: a LayoutLabel, whose text alignment chooses its place, until replaced by
    // another view, which then fills the room right of the title.
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    void setContentLabel(std::shared_ptr<ui::View> view);
    // The value slot when it holds a label, nullptr otherwise.
    std::shared_ptr<LayoutLabel> contentLabel() const;

    // Puts another view (a text input) in the title's place: it takes the frame the title
    // would have, and mainLabel leaves the row (it still measures the layout).
    void setMainLabel(std::shared_ptr<ui::View> view);
    // The view in the title's place: mainLabel until replaced.
    std::shared_ptr<ui::View> mainView() const;

    // The row, its title, value and accessory take the colour.
    void setBackgroundColor(const ui::Color& color) override;
    void layoutSubviews() override;

protected:
    explicit KMActionView(const ui::Rect& frame) : ui::Button(frame) {}
    void init() override;
    void tagDidChange() override;

private:
    std::shared_ptr<ui::Control> indicateView_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::View> mainView_;   // the title's replacement, none while mainLabel shows
};
