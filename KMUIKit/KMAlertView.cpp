/*
 * Builds a full-screen alert. init lays a black backdrop over the screen bounds and, for the
 * standard card, initContentView builds a white rounded card of title, separator line, message and
 * a row of buttons, which setContentView centres. show puts the alert in a host view found on the
 * key window and showInView puts it in any view; both fade the backdrop in and pop the card. A
 * button press reports the button's index to the weakly held delegate, then hides the alert, which
 * fades out and leaves the view tree.
 */
#include "KMUIKit/KMAlertView.h"

#include <algorithm>
#include <cmath>

#include "KMUIKit/KMOverlayHost.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Window.h"

namespace {

// The text's wrapped size within the width (and 2000 points of height), rounded up; nothing
// for no text.
ui::Size wrappedSize(const std::optional<std::string>& text, const ui::Font& font, double width) {
    // A null text gives a zero size, so an absent title or message takes no height.
    if (!text) return {};
    const ui::Size size = ui::TextMeasurer::shared().wrappedSize(*text, font, width, 2000);
    // Rounded up to whole points.
    return {std::ceil(size.width), std::ceil(size.height)};
}

}  // namespace

// This construction asks init for the standard card.
KMAlertView::KMAlertView(std::optional<std::string> title, std::optional<std::string> message,
                         std::weak_ptr<KMAlertViewDelegate> delegate, std::vector<std::string> buttonTitles)
    : delegate(std::move(delegate)),
      buttonTitleArray(std::move(buttonTitles)),
      title_(std::move(title)),
      message_(std::move(message)),
      standardCard_(true) {}

std::shared_ptr<KMAlertView> KMAlertView::create(std::optional<std::string> title, std::optional<std::string> message,
                                                 std::weak_ptr<KMAlertViewDelegate> delegate,
                                                 std::vector<std::string> buttonTitles) {
    return ui::make<KMAlertView>(std::move(title), std::move(message), std::move(delegate), std::move(buttonTitles));
}

std::shared_ptr<KMAlertView> KMAlertView::create() { return ui::make<KMAlertView>(); }

void KMAlertView::init() {
    ui::View::init();
    // Covers the main screen, whatever view it is later added to.
    setFrame(ui::Application::shared().mainScreenBounds);
    setBackgroundColor(ui::Color::clearColor());
    backgroundView = ui::make<ui::View>();
    backgroundView->setFrame(bounds());
    backgroundView->setBackgroundColor(ui::Color::blackColor());
    addSubview(backgroundView);
    // init builds the card here only when standardCard_ is set.
    if (standardCard_) initContentView();
}

void KMAlertView::setContentView(std::shared_ptr<ui::View> view) {
    // A different previous card leaves the view. Passing the same card again keeps it and only
    // recentres it, and null just clears the slot.
    if (contentView_ && contentView_ != view) contentView_->removeFromSuperview();
    contentView_ = std::move(view);
    if (!contentView_) return;
    contentView_->setCenter(bounds().center());
    addSubview(contentView_);
}

void KMAlertView::initContentView() {
    // Rebuilding starts from nothing, so colours and fonts set earlier through setTitleColor,
    // setMessageColor or setButtonTitleColor are lost; apply them after the last setTitle or
    // setMessage.
    buttonArray.clear();
    titleLabel.reset();
    messageLabel.reset();

    // 290 of every 320 points: a 320-point screen gives a 290-point card.
    const double cardWidth = bounds().width() * 290 / 320;
    double height = 10;

    auto card = ui::make<ui::View>();
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer.cornerRadius = 5;
    card->setClipsToBounds(true);

    // Title row, centred, its top 10 points below the card's.
    const ui::Font titleFont = KMKit::normalFontWithSize(17);
    // The title is measured 25 points narrower than the card; its holder is 5 points wider than
    // the text and centred.
    const ui::Size titleSize = wrappedSize(title_, titleFont, cardWidth - 25);
    titleView = ui::make<ui::View>();
    titleView->setFrame({(cardWidth - (titleSize.width + 5)) / 2, 10, titleSize.width + 5, titleSize.height});
    // The label is made only for a non-empty title; otherwise titleLabel stays null and
    // setTitleColor does nothing.
    if (title_ && !title_->empty()) {
        titleLabel = ui::make<ui::Label>();
        titleLabel->setText(*title_);
        titleLabel->textColor = ui::Color::white(28.0 / 255.0);
        titleLabel->textAlignment = ui::TextAlignment::Center;
        titleLabel->font = titleFont;
        titleLabel->numberOfLines = 0;
        titleLabel->lineBreakMode = ui::LineBreakMode::WordWrap;
        titleLabel->setFrame({0, 1, titleSize.width, titleSize.height});
        titleView->addSubview(titleLabel);
    }
    card->addSubview(titleView);
    height += titleSize.height;

    // 10 points below the title: with a 21-point title the line sits at 41.
    const double separatorY = 10 + titleSize.height + 10;
    separatorView = ui::make<ui::View>();
    separatorView->setFrame({0, separatorY, cardWidth, 1});
    separatorView->setBackgroundColor(ui::Color::white(0.93));
    card->addSubview(separatorView);
    height += 1 + 15;

    double messageHeight = 0;
    if (message_) {
        const ui::Font messageFont = KMKit::normalFontWithSize(15);
        messageHeight = wrappedSize(message_, messageFont, cardWidth - 20).height;
        messageLabel = ui::make<ui::Label>();
        messageLabel->setText(*message_);
        messageLabel->numberOfLines = 0;
        messageLabel->font = messageFont;
        messageLabel->textAlignment = ui::TextAlignment::Center;
        messageLabel->setFrame({10, separatorY + 1 + 12, cardWidth - 20, messageHeight});
        card->addSubview(messageLabel);
        height += messageHeight;
    }
    height += 13;

    if (!buttonTitleArray.empty()) {
        height += 55;
        const double count = static_cast<double>(buttonTitleArray.size());
        // Equal widths with 30-point gaps at both ends and between buttons: a 290-point card with
        // two buttons gives (290 − 90) / 2 = 100, at x 30 and 160.
        const double buttonWidth = (cardWidth - (30 * count + 30)) / count;
        for (const std::string& buttonTitle : buttonTitleArray) {
            // Equal titles share the first one's place and index.
            const auto first = std::find(buttonTitleArray.begin(), buttonTitleArray.end(), buttonTitle);
            // Duplicate titles get the first one's frame and report its index, while buttonArray
            // still holds one button per title, so setButtonTitleColor's index counts every
            // button.
            const long index = first - buttonTitleArray.begin();
            auto button = ui::make<ui::Button>();
            // Buttons start 23 points below the line plus the message height.
            button->setFrame({30 + static_cast<double>(index) * (buttonWidth + 30), separatorY + messageHeight + 23,
                              buttonWidth, 40});
            button->setTitle(buttonTitle);
            button->setTitleFont(KMKit::normalFontWithSize(16));
            KMUIIKit::addWhiteBgEffect(*button);
            button->addTarget(ui::ControlEvent::TouchUpInside,
                              KMKit::weakCallback(this, [index](KMAlertView& self) { self.buttonPressed(index); }));
            card->addSubview(button);
            buttonArray.push_back(button);
        }
        // The last button is the green one; all others keep the white effect.
        KMUIIKit::addGreenBgEffect(*buttonArray.back());
    }

    // With a 21-point title and no message: 10 + 21 + 16 + 13 + 55 = 115, and the buttons run from
    // 64 to 104.
    card->setFrame({0, 0, cardWidth, height});
    setContentView(card);
}

void KMAlertView::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    initContentView();
}

void KMAlertView::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    initContentView();
}

void KMAlertView::setTitleColor(std::optional<ui::Color> color, double fontSize) {
    if (!titleLabel) return;
    if (color) titleLabel->textColor = *color;
    // A size at or below zero keeps the font, and fractions are dropped: 16.7 gives 16. The
    // label's frame stays as measured for the 17-point font.
    if (fontSize > 0) titleLabel->font = KMKit::normalFontWithSize(static_cast<unsigned>(fontSize));
}

void KMAlertView::setMessageColor(std::optional<ui::Color> color, double fontSize, bool isTextAlignment) {
    if (!messageLabel) return;
    if (color) messageLabel->textColor = *color;
    if (fontSize > 0) messageLabel->font = KMKit::normalFontWithSize(static_cast<unsigned>(fontSize));
    // false sets left alignment; true keeps the current alignment, which is centred as built.
    if (!isTextAlignment) messageLabel->textAlignment = ui::TextAlignment::Left;
}

void KMAlertView::setButtonTitleColor(std::optional<ui::Color> color, double fontSize, std::size_t atIndex) {
    // Indices past the buttons are ignored.
    if (atIndex >= buttonArray.size()) return;
    const auto& button = buttonArray[atIndex];
    if (color) button->setTitleColor(*color);
    if (fontSize > 0) button->setTitleFont(KMKit::normalFontWithSize(static_cast<unsigned>(fontSize)));
}

void KMAlertView::show() {
    const auto window = ui::Window::keyWindow();
    if (!window) return;
    // Ends any editing in the window first, before the alert goes on top.
    window->endEditing(true);
    const auto host = KMOverlayHost::settledTopView(*window);
    // Without a host the alert is not shown at all.
    if (!host) return;
    host->addSubview(shared_from_this());
    runShowAnimation();
}

void KMAlertView::showInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // The frame stays the screen bounds set in init, not the target view's bounds.
    view->addSubview(shared_from_this());
    runShowAnimation();
}

void KMAlertView::runShowAnimation() {
    // The backdrop restarts from transparent each time, then fades to its dimming alpha.
    backgroundView->setAlpha(0);
    ui::View::animate(kFadeDuration, [this] { backgroundView->setAlpha(kBackdropAlpha); });
    // Without a card, only the backdrop fades in.
    if (!contentView_) return;
    ui::LayerAnimation pop;
    pop.keyPath = "transform";
    pop.type = "keyframe";
    pop.values = {ui::AffineTransform::scale(0.9, 0.9), ui::AffineTransform::scale(1.1, 1.1),
                  ui::AffineTransform::identity()};
    // The card shrinks to 90 %, overshoots to 110 % halfway, then settles at normal size; removal
    // on completion leaves the layer on its own transform.
    pop.keyTimes = {0, 0.5, 1};
    pop.duration = kPopDuration;
    pop.removedOnCompletion = true;
    contentView_->layer.addAnimation(std::move(pop), "transform");
}

void KMAlertView::hide() {
    // The card vanishes at once; only the backdrop fades.
    if (contentView_) contentView_->hidden = true;
    // Leaves the view tree on any end of the fade, so no invisible alert stays on top
    // swallowing taps. The window keeps the alert alive until then; a strong capture would tie
    // the alert to the animation on its own subview.
    ui::View::animate(kFadeDuration, [this] { backgroundView->setAlpha(0); },
                      KMKit::weakCallback(this, [](KMAlertView& self, bool) { self.removeFromSuperview(); }));
}

void KMAlertView::buttonPressed(long index) {
    const auto self = shared_from_this();   // the delegate may open another alert or drop ours
    // A delegate that is already gone is skipped, but the alert still hides.
    if (const auto listener = delegate.lock()) listener->alertView(*this, index);
    hide();
}
