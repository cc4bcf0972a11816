/*
 * Lays out the centre pin. init builds the pin picture and a callout, hidden by alpha 0, that
 * holds the spinner, the wash button and a text label. updateState restyles the label for the
 * chosen state and sets a Look. One shared block then fits the label, shows or hides the button
 * below it, places the callout above the pin and runs the spinner only in state 3.
 * setCalloutViewHidden fades the callout, and setNewPosition plays the hop.
 */
#include "ordering/AJPositionView.h"

#include <algorithm>

#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "platform/base/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Make.h"

namespace {

constexpr double kMaximumTextHeight = 100;
constexpr const char* kEstimateBefore = "洁途小哥预计";
constexpr const char* kEstimateAfter = "到达";

// The layout choices a state makes, read by the block after the switch in updateState.
struct Look {
    double fitInset;     // the label's fitting width is the view's width less this
    double minimumHeight;
    bool buttonShown;
};

}  // namespace

std::shared_ptr<AJPositionView> AJPositionView::create(const ui::Rect& frame) {
    return ui::make<AJPositionView>(frame);
}

void AJPositionView::init() {
    const double width = bounds().width();
    portraitImageView = ui::make<ui::ImageView>(ui::Rect{0, 0, 40, 40});
    addSubview(portraitImageView);

    calloutView = CustomCalloutView::create({0, 0, width, 40});
    calloutView->setAlpha(0);
    addSubview(calloutView);

    loadingView = AJActivityLoadingView::create({0, 0, 35, 35});
    // This centre is in the callout's coordinates, because the spinner is added to the callout
    // below.
    loadingView->setCenter({20, 24});

    washButton = ui::make<ui::Button>(ui::Rect{40, 30, width - 80, 35});
    KMUIIKit::addGreenBgEffect(*washButton);
    washButton->setTitleColor(ui::Color::whiteColor());
    washButton->setTitle("我要洗车");

    nameView = ui::make<ui::Label>(ui::Rect{15, 0, width - 30, 30});
    nameView->setBackgroundColor(ui::Color::clearColor());
    nameView->textColor = ui::Color::rgba(6 / 255.0, 200 / 255.0, 148 / 255.0);
    nameView->font = ui::Font::system(16);
    nameView->numberOfLines = 3;
    nameView->textAlignment = ui::TextAlignment::Center;
    nameView->setText("请登录");

    calloutView->addSubview(loadingView);
    calloutView->addSubview(washButton);
    calloutView->addSubview(nameView);
    // Raised above the button and the label, which were added after it.
    calloutView->bringSubviewToFront(loadingView);
}

void AJPositionView::setImage(std::shared_ptr<ui::Image> image) {
    portraitImageView->image = image;
    if (!image) return;
    const ui::Size size = image->size();
    portraitImageView->setFrame({0, 0, size.width, size.height});
    // Centred horizontally and lowered until its bottom meets the view's bottom: a 40-high image
    // in a 90-high view gets centre y 70.
    portraitImageView->setCenter({bounds().width() / 2, bounds().height() - size.height / 2});
}

void AJPositionView::updateState(int state, const std::string& info) {
    const double width = bounds().width();
    Look look{};
    switch (state) {
        case 1:
            nameView->setText(info);
            nameView->textColor = ui::Color::rgba(0.9843, 0.3632, 0.2968);
            look = {10, 35, false};
            break;
        case 2: {
            // The text is the fixed prefix, then info, then the fixed suffix. Only info is green,
            // at an offset and length counted in UTF-16 units.
            ui::AttributedString line(std::string(kEstimateBefore) + info + kEstimateAfter,
                                      {.color = ui::Color::blackColor()});
            line.addAttributes({.color = KMKit::greenTextColor()}, base::text::utf16Length(kEstimateBefore),
                               base::text::utf16Length(info));
            nameView->setAttributedText(std::move(line));
            look = {10, 30, true};
            break;
        }
        case 3:
            nameView->setText(info);
            nameView->textColor = ui::Color::rgba(0.0586, 0.8359, 0.5351);
            look = {10, 35, false};
            break;
        case 4:
            nameView->setText(info);
            look = {20, 30, true};
            break;
        case 5:
            nameView->setText(info);
            washButton->setTitle("立即登录");
            look = {10, 30, true};
            break;
        // Any other state leaves the label, button, callout and spinner as they were and only
        // recentres the pin.
        default:
            centreOnSuperview();
            return;
    }

    // The label is measured within width less the inset and capped at 100 high. It is then framed
    // width - 20 wide and at least minimumHeight tall, so a 20-high fit in state 2 becomes 30.
    const double fit = std::min(nameView->sizeThatFits({width - look.fitInset, kMaximumTextHeight}).height, kMaximumTextHeight);
    nameView->setFrame({10, 5, width - 20, std::max(fit, look.minimumHeight)});
    const double h = nameView->frame().height();
    washButton->hidden = !look.buttonShown;
    if (look.buttonShown) {
        const ui::Rect button = washButton->frame();
        // The button keeps its x, width and height and moves to 5 points below the label.
        washButton->setFrame({button.x(), nameView->frame().maxY() + 5, button.width(), button.height()});
        // The callout starts h + 20 above the view's top and is h + 60 tall, so it ends at y 40.
        // With h 30 this gives y -50 and height 90.
        calloutView->setFrame({0, -(h + 20), width, h + 60});
    } else {
        // Without the button the callout is h + 20 tall and still ends at y 40: with h 35 this
        // gives y -15 and height 55.
        calloutView->setFrame({0, 20 - h, width, h + 20});
    }
    if (state == 3) {
        loadingView->startAnimating();
    } else {
        loadingView->stopAnimating();
    }
    centreOnSuperview();
}

void AJPositionView::setCalloutViewHidden(bool hidden) {
    auto callout = calloutView;
    // Capturing the shared pointer keeps the callout alive until the fade block runs.
    ui::View::animate(0.3, [callout, hidden] { callout->setAlpha(hidden ? 0 : 1); });
}

void AJPositionView::setNewPosition() {
    const double height = bounds().height();
    const double imageHeight = portraitImageView->bounds().height();
    auto pin = portraitImageView;
    // x is captured once, so both legs move the picture only vertically.
    const double x = pin->center().x;
    // The landing is held weakly: the picture keeps its running animation, which must not keep it.
    std::weak_ptr<ui::ImageView> weakPin = pin;
    // The first leg lifts the centre to height - imageHeight, and the second returns it to height
    // - imageHeight / 2. In a 90-high view with a 40-high picture, that is 50 and then 70.
    ui::View::animate(
        0.25, [pin, x, up = height - imageHeight] { pin->setCenter({x, up}); },
        [weakPin, x, rest = height - imageHeight / 2](bool) {
            // The second leg runs only if the picture still exists when the first leg ends.
            auto landing = weakPin.lock();
            if (!landing) return;
            ui::View::animate(0.25, [landing, x, rest] { landing->setCenter({x, rest}); });
        });
}

void AJPositionView::centreOnSuperview() {
    auto parent = superview();
    if (!parent) return;
    // Does nothing while the pin has no parent.
    setCenter({parent->bounds().width() / 2, parent->bounds().height() / 2 - 40});
}
