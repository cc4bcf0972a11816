/*
 * Builds, fills and times a marketing pop-up on top of the alert view. init builds the subviews
 * once. showWithData copies an offer into them, sizes the card to the measured HTML text, shows it
 * and starts a repeating one-second timer. Each tick lowers countTime and rewrites the label, and
 * the pop-up closes when the count reaches zero or a button is tapped. The timer's closure holds a
 * strong reference to the view, so the pop-up stays alive until hide stops the timer.
 */
#include "payment/KMMarketingView.h"

#include <algorithm>
#include <fmt/printf.h>

#include "KMKit/KMMarketingModel.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/base/Timer.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kMarketingFontSize = 15;
// Subtracted from the key window's width to get the width at which the message is measured.
constexpr double kTextSideRoom = 120;   // the card's margins and logo beside the text
constexpr double kMarketingMaxTextHeight = 1000;
constexpr int kMaxTextLines = 100;
constexpr double kSmallestBox = 30;

// Negative counts are clamped to 0, so closingText(-3) gives "(0秒内关闭)". The value is cast to long
// to match "%ld".
std::string closingText(std::int64_t seconds) { return fmt::sprintf("(%ld秒内关闭)", static_cast<long>(std::max<std::int64_t>(seconds, 0))); }

}  // namespace

std::shared_ptr<KMMarketingView> KMMarketingView::create() { return ui::make<KMMarketingView>(); }

// The base alert is set up first. layoutSubviews does nothing while baseView is null, so a layout
// pass during base init finds nothing to place.
void KMMarketingView::init() {
    KMAlertView::init();
    layoutMarketingView();
}

void KMMarketingView::layoutMarketingView() {
    // The holder takes the alert's bounds at build time and becomes the content view at the end of
    // this method.
    auto holder = ui::make<ui::View>(bounds());
    holder->setBackgroundColor(ui::Color::clearColor());

    baseView = ui::make<ui::View>();
    baseView->setBackgroundColor(ui::Color::whiteColor());
    baseView->layer.shadowColor = ui::Color::grayColor();
    baseView->layer.shadowOffset = {1, 1};
    baseView->layer.shadowOpacity = 0.8;
    baseView->layer.shadowRadius = 2;
    baseView->layer.cornerRadius = 5;
    holder->addSubview(baseView);

    logoImageView = ui::make<ui::ImageView>();
    logoImageView->image = ui::Image::named("MarketingLogoImage");
    baseView->addSubview(logoImageView);

    messageBgImageView = ui::make<ui::ImageView>();
    if (const auto bubble = ui::Image::named("MarketingMessageImage")) {
        // The stretch caps keep the bubble's corners intact as it grows with the text. If the
        // image is missing, the bubble has no image.
        messageBgImageView->image = bubble->stretchable({20, 20, 10, 18});
    }
    messageBgImageView->userInteractionEnabled = true;   // its links take taps
    baseView->addSubview(messageBgImageView);
    htmlLabel = ui::make<ui::HTMLLabel>();
    htmlLabel->numberOfLines = 200;
    htmlLabel->font = ui::Font::system(kMarketingFontSize);
    htmlLabel->setBackgroundColor(ui::Color::clearColor());
    messageBgImageView->addSubview(htmlLabel);

    timeLabel = ui::make<ui::Label>();
    timeLabel->font = KMKit::normalFontWithSize(14);
    timeLabel->textAlignment = ui::TextAlignment::Center;
    timeLabel->textColor = KMKit::colorWithHexString("#F5A623FF");
    baseView->addSubview(timeLabel);

    leftButton = ui::make<ui::Button>();
    KMUIIKit::addWhiteBgEffect(*leftButton);
    leftButton->tag = kDeclineTag;
    rightButton = ui::make<ui::Button>();
    KMUIIKit::addOrangeBgEffect(*rightButton);
    rightButton->tag = kAcceptTag;
    for (const auto& button : {leftButton, rightButton}) {
        button->setTitleFont(KMKit::normalFontWithSize(14));
        // A weak callback keeps the buttons from holding the view alive. The tag set just above
        // tells buttonClick which choice was made.
        button->addTarget(ui::ControlEvent::TouchUpInside,
                          KMKit::weakCallback(this, [](KMMarketingView& self, ui::Control& pressed) { self.buttonClick(pressed.tag); }));
        baseView->addSubview(button);
    }
    setContentView(holder);
}

void KMMarketingView::showWithData(const KMMarketingModel& offer) {
    // A missing id becomes an empty string, and that string is still what the delegate receives.
    marketingid = offer.marketingid.value_or("");
    countTime = offer.display_seconds;
    // The first label shows the full count. With display_seconds 5, the ticks show 4, 3, 2, 1, and
    // the fifth tick closes the pop-up without showing 0.
    timeLabel->setText(closingText(offer.display_seconds));
    leftButton->setTitle(offer.cancel_name);
    rightButton->setTitle(offer.accept_name);
    htmlLabel->setText(offer.display_content.value_or(""));
    // Layout runs before show, so the card already fits the new text when it appears.
    layoutSubviews();
    show();
    // Stopping the old timer first means a second showWithData never leaves two timers ticking.
    stopTimer();
    // The timer keeps the pop-up until the count-down ends or a button closes it.
    timer = base::Timer::scheduled(1, true, [self = std::static_pointer_cast<KMMarketingView>(shared_from_this())](
                                                base::Timer&) { self->timeTick(); });
}

double KMMarketingView::sizeFitMessage() const {
    const auto window = ui::Window::keyWindow();
    // With a 375-point key window the text is measured 255 points wide. Without a key window, the
    // view's own width is used.
    const double width = (window ? window->bounds().width() : bounds().width()) - kTextSideRoom;
    return ui::HTMLLabel::sizeOfHTML(htmlLabel->html(), ui::Font::system(kMarketingFontSize), {width, kMarketingMaxTextHeight}, kMaxTextLines)
        .height;
}

void KMMarketingView::layoutSubviews() {
    KMAlertView::layoutSubviews();
    if (!baseView) return;
    // Worked example: for bounds 375 wide, w is 345. A 40-point message gives h = 60, so the card
    // is 112 high. The time label and buttons sit at y = 75, each a third of w (115). A 5-point
    // message still gets a box of kSmallestBox (30).
    const double w = bounds().width() - 30;
    const double m = sizeFitMessage();
    const double h = m + 20 > kSmallestBox ? m + 20 : kSmallestBox;
    baseView->setFrame({15, 84, w, h + 52});
    logoImageView->setFrame({10, 10, 27, 40});
    messageBgImageView->setFrame({42, 10, w - 52, h});
    htmlLabel->setFrame({20, 10, w - 82, m});
    timeLabel->setFrame({0, h + 15, w / 3, 32});
    leftButton->setFrame({w / 3 + 5, h + 15, w / 3 - 10, 32});
    rightButton->setFrame({2 * w / 3, h + 15, w / 3 - 10, 32});
}

void KMMarketingView::buttonClick(int tag) {
    // Holding self keeps the view alive through the delegate call and hide.
    const auto self = shared_from_this();   // closing may drop the last other reference
    if (const auto listener = marketingDelegate.lock()) {
        // Only the two tags set in layoutMarketingView reach the delegate. If the delegate is
        // gone, the pop-up still closes.
        if (tag == kDeclineTag) listener->discareMarketingWithMarketingid(marketingid);
        if (tag == kAcceptTag) listener->useMarketingWithMarketingid(marketingid);
    }
    hide();
}

void KMMarketingView::timeTick() {
    --countTime;
    // Reaching zero closes the pop-up without telling the delegate.
    if (countTime <= 0) return hide();
    timeLabel->setText(closingText(countTime));
}

void KMMarketingView::stopTimer() {
    if (timer) timer->invalidate();
    timer.reset();
}

void KMMarketingView::hide() {
    // Holding self is needed because stopTimer drops the timer, whose closure may hold the last
    // strong reference to this view.
    const auto self = shared_from_this();
    stopTimer();
    KMAlertView::hide();
}
