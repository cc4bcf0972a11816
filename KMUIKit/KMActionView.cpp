/*
 * Builds and lays out the form row. init creates the title, the value label, a plain-button
 * accessory, the badge and the separator. The setters swap the accessory, the value slot or the
 * title for another view in the same place through swapPart, then ask for a new layout.
 * layoutSubviews works left to right in whole points: the icon or a 10-point inset sets the left
 * edge, the accessory's fitted width sets the right inset, the title's widest line sets the title
 * width, and the value label's alignment picks its frame.
 */
#include "KMUIKit/KMActionView.h"

#include <algorithm>
#include <cmath>

#include "KMUIKit/KMSwitch.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "platform/base/Text.h"

namespace {

// Sizes in the layout are whole points, as the row's arithmetic has always used them.
double whole(double value) { return std::trunc(value); }

}  // namespace

std::shared_ptr<KMActionView> KMActionView::create(const ui::Rect& frame) { return ui::make<KMActionView>(frame); }

void KMActionView::init() {
    ui::Button::init();
    mainLabel = LayoutLabel::create();
    mainLabel->font = KMKit::normalFontWithSize(15);
    // The value slot starts as a label, so contentLabel() returns it until setContentLabel puts
    // another kind of view there.
    auto valueLabel = LayoutLabel::create();
    valueLabel->font = KMKit::normalFontWithSize(15);
    contentView_ = valueLabel;
    indicateView_ = ui::make<ui::Button>();
    badgeImageView = ui::make<ui::ImageView>();
    separateView = ui::make<ui::View>();
    separateView->setBackgroundColor(KMKit::tableSeparateColor());
    // Never added as a subview. It takes mainLabel's font as set here; a later change to
    // mainLabel's font does not reach it.
    privCalculateLabel = ui::make<ui::Label>();
    privCalculateLabel->font = mainLabel->font;

    addSubview(mainLabel);
    addSubview(contentView_);
    addSubview(indicateView_);
    addSubview(badgeImageView);
    addSubview(separateView);
    // Calls the base setter directly, so only the row itself turns white; the override would also
    // paint the title, value and accessory.
    ui::View::setBackgroundColor(ui::Color::whiteColor());
    autoresizingMask = ui::Autoresizing::FlexibleWidth;
}

namespace {

// Puts `view` where `old` is among the row's subviews (on top when `old` is not there).
void swapPart(ui::View& row, const std::shared_ptr<ui::View>& old, const std::shared_ptr<ui::View>& view) {
    // The index is found before anything is removed, so the new view lands at the old one's
    // position. When old is null or not a subview, find gives end and the index equals the count.
    const auto parts = row.subviews();
    const auto at = std::find(parts.begin(), parts.end(), old);
    if (view) row.insertSubview(view, static_cast<std::size_t>(at - parts.begin()));
    // Removal comes after insertion and is skipped when the same view is passed again, which would
    // otherwise take it out of the row.
    if (old && old != view) old->removeFromSuperview();
}

}  // namespace

void KMActionView::setIndicateView(std::shared_ptr<ui::Control> view) {
    swapPart(*this, indicateView_, view);
    indicateView_ = std::move(view);
    // A null accessory empties the slot, and layout then keeps the 10-point right inset.
    if (indicateView_) indicateView_->tag = tag;
    setNeedsLayout();
}

std::shared_ptr<ui::Button> KMActionView::indicateButton() const {
    return std::dynamic_pointer_cast<ui::Button>(indicateView_);
}

void KMActionView::setContentLabel(std::shared_ptr<ui::View> view) {
    swapPart(*this, contentView_, view);
    contentView_ = std::move(view);
    setNeedsLayout();
}

std::shared_ptr<LayoutLabel> KMActionView::contentLabel() const {
    return std::dynamic_pointer_cast<LayoutLabel>(contentView_);
}

void KMActionView::setMainLabel(std::shared_ptr<ui::View> view) {
    // Replaces whatever holds the title's place: the first call takes mainLabel out of the row,
    // and later calls replace the previous replacement.
    swapPart(*this, mainView(), view);
    mainView_ = std::move(view);
    setNeedsLayout();
}

std::shared_ptr<ui::View> KMActionView::mainView() const {
    return mainView_ ? mainView_ : std::static_pointer_cast<ui::View>(mainLabel);
}

void KMActionView::setBackgroundColor(const ui::Color& color) {
    ui::View::setBackgroundColor(color);
    // The badge and the separator keep their own colours.
    for (const auto& part : {std::static_pointer_cast<ui::View>(mainLabel), contentView_,
                             std::static_pointer_cast<ui::View>(indicateView_)}) {
        if (part) part->setBackgroundColor(color);
    }
}

void KMActionView::tagDidChange() {
    if (indicateView_) indicateView_->tag = tag;
}

void KMActionView::layoutSubviews() {
    ui::Button::layoutSubviews();
    const double width = whole(bounds().width());
    const double height = whole(bounds().height());

    // Left inset: the row's own icon takes the first 40 points.
    double left = 10;
    if (const auto icon = imageView(); icon && !icon->hidden) {
        icon->setFrame({0, 0, 40, height});
        left = 40;
    }

    if (badgeImageView && !badgeImageView->hidden) {
        // Half the row height with integer truncation: a 45-point row gives a 22-point badge.
        badgeImageView->setFrame({0, 2, 20, static_cast<double>(static_cast<long>(height) / 2)});
    }

    // Accessory and right inset.
    double right = 10;
    if (indicateView_ && !indicateView_->hidden) {
        indicateView_->sizeToFit();
        const double fitted = indicateView_->frame().width();
        // Fitted width plus a 10-point gap, truncated: a 51-point switch gives 61.
        const double room = whole(fitted + 10);
        const auto button = indicateButton();
        const auto title = button ? button->titleForState(button->state()) : std::nullopt;
        // A switch keeps its fitted size, centred vertically and flush with the right edge; right
        // becomes its width, 61 − 10 = 51.
        if (std::dynamic_pointer_cast<KMSwitch>(indicateView_)) {
            const ui::Size size = indicateView_->frame().size;
            indicateView_->setFrame({width - room + 10, (height - size.height) / 2, size.width, size.height});
            right = room - 10;
        } else if (title && title->empty()) {
            // Reached for a button whose current title is an empty string: it gets the full height
            // at its fitted width.
            indicateView_->setFrame({width - room, 0, fitted, height});
            right = room;
        } else {
            // Buttons with a non-empty title, and non-buttons, which have no title, take the whole
            // room (10 points wider than fitted) and keep their current y.
            indicateView_->setFrame({width - room, indicateView_->frame().y(), room, height});
            right = room;
        }
    }

    const auto valueLabel = contentLabel();
    // Only a value slot that is present but hidden gives the title the full width between the
    // insets; a null slot takes the branch below.
    if (contentView_ && contentView_->hidden) {
        if (mainLabel) mainLabel->setFrame({left, 0, width - left - right, height});
    } else {
        // Title: its widest line plus 5, at least 80, so values of neighbouring rows line up.
        double titleWidth = 0;
        if (mainLabel) {
            const std::string& text = mainLabel->text();
            // Each line is measured alone on the hidden label, so mainLabel's frame is not sized
            // from them; a single line is measured on mainLabel itself.
            if (text.find('\n') != std::string::npos) {
                for (const auto& line : base::text::split(text, "\n")) {
                    privCalculateLabel->setText(line);
                    privCalculateLabel->sizeToFit();
                    titleWidth = std::max(titleWidth, privCalculateLabel->frame().width());
                }
            } else {
                mainLabel->sizeToFit();
                titleWidth = mainLabel->frame().width();
            }
        }
        // A 52-point title gives 80; a 100-point title gives 105.
        const double mainWidth = std::max(titleWidth + 5, 80.0);
        if (mainLabel) mainLabel->setFrame({left, 0, mainWidth, height});

        if (contentView_ && !valueLabel) {
            // Any other view (a text input) fills the room right of the title.
            contentView_->setFrame({left + mainWidth, 0, width - left - right - mainWidth - 5, height - 1});
        } else if (valueLabel) {
            valueLabel->sizeToFit();
            const ui::Size fitted = valueLabel->frame().size;
            switch (valueLabel->textAlignment) {
            case ui::TextAlignment::Right: {
                // The value stays at least 40 points from the right edge. With width 320, left 10,
                // right 18, title 80 and a 60-point text, contentWidth = min(65, 185) = 65 and x =
                // 320 − 40 − 65 = 215.
                const double inset = std::max(right, 40.0);
                const double contentWidth =
                    whole(std::min(whole(fitted.width + 5), width - left - inset - mainWidth - 5));
                valueLabel->setFrame({width - inset - contentWidth, 0, contentWidth, height - 1});
                break;
            }
            case ui::TextAlignment::Center:
                // A fixed x of 160 whatever the title width, centred vertically at its fitted
                // size.
                valueLabel->setFrame({160, (height - fitted.height) / 2, fitted.width, fitted.height});
                break;
            default:
                // Height − 1, here and in the branches above, leaves the bottom strip where the
                // separator is drawn.
                valueLabel->setFrame({left + mainWidth, 0, width - left - right - mainWidth - 5, height - 1});
                break;
            }
        }
    }

    // The title's replacement goes where mainLabel was measured to go, which is why mainLabel is
    // still laid out after leaving the row.
    if (mainView_ && mainLabel) mainView_->setFrame(mainLabel->frame());
    if (separateView) separateView->setFrame({0, height - 0.5, width, 0.5});
}
