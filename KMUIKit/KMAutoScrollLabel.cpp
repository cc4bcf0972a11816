/*
 * Lays out a text in two identical labels side by side inside a non-interactive scroll view. When
 * the text is wider than the view and the speed is above zero, it slides the scroll view's offset
 * from one label to the next, so the copy lands where the text started. refreshLabels() sizes and
 * places the labels and chooses between the still layout and the marquee. scrollLabelIfNeeded()
 * runs one pause and one pass and starts the next pass when that one finishes. applyGradientMask()
 * fades the edges, using the scrolling_ flag it shares with the pass.
 */
#include "KMUIKit/KMAutoScrollLabel.h"

#include <cmath>

#include "KMUIKit/WeakSelf.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/ui/Application.h"

namespace {

// Default fade in points, applied by init().
constexpr double kDefaultFadeLength = 7;
constexpr const char* kPassCall = "scrollLabelIfNeeded";
constexpr const char* kFadeOnCall = "enableFade";

}  // namespace

// Pending pause calls and notification observers are registered under this object, so both are
// dropped before it goes away.
KMAutoScrollLabel::~KMAutoScrollLabel() {
    base::DelayedCalls::cancelAll(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void KMAutoScrollLabel::init() {
    View::init();
    scrollView = ui::make<ui::ScrollView>(bounds());
    scrollView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    scrollView->setBackgroundColor(ui::Color::clearColor());
    scrollView->showsHorizontalScrollIndicator = false;
    scrollView->showsVerticalScrollIndicator = false;
    scrollView->scrollEnabled = false;
    addSubview(scrollView);
    // The second label trails the first by labelSpacing and is shown only while the text scrolls.
    for (int i = 0; i < 2; ++i) {
        auto label = ui::make<ui::Label>();
        label->setBackgroundColor(ui::Color::clearColor());
        // Copies the view's own mask as it stands at this point of init().
        label->autoresizingMask = autoresizingMask;
        scrollView->addSubview(label);
        labels.push_back(label);
    }
    userInteractionEnabled = false;
    setBackgroundColor(ui::Color::clearColor());
    setClipsToBounds(true);
    // fadeLength_ starts at 0, so this call differs from it and gives the first layout and mask.
    setFadeLength(kDefaultFadeLength);
}

void KMAutoScrollLabel::setScrollDirection(std::int64_t direction) {
    scrollDirection_ = direction;
    scrollLabelIfNeeded();
}

void KMAutoScrollLabel::setScrollSpeed(float speed) {
    const bool scrolledBefore = scrolls();
    scrollSpeed_ = speed;
    // A speed that turns scrolling on or off changes how the text is laid out.
    if (scrolls() != scrolledBefore)
        refreshLabels();
    else
        scrollLabelIfNeeded();
}

void KMAutoScrollLabel::setFadeLength(double length) {
    if (length == fadeLength_) return;
    fadeLength_ = length;
    refreshLabels();
    applyGradientMask(fadeLength_, false);
}

void KMAutoScrollLabel::setText(const std::string& text, bool refresh) {
    // An equal text returns before any layout, so a running pass is not restarted.
    if (text == this->text()) return;
    for (const auto& label : labels) label->setText(text);
    if (refresh) refreshLabels();
}

void KMAutoScrollLabel::setAttributedText(const ui::AttributedString& text, bool refresh) {
    // Compared by its characters alone, so the same characters with other attributes are not
    // applied.
    if (text.string() == this->text()) return;
    for (const auto& label : labels) label->setAttributedText(text);
    if (refresh) refreshLabels();
}

// Colours and shadows leave the text width alone, so no layout follows.
void KMAutoScrollLabel::setTextColor(const ui::Color& color) {
    for (const auto& label : labels) label->textColor = color;
}

void KMAutoScrollLabel::setFont(const ui::Font& font) {
    if (font == this->font()) return;
    for (const auto& label : labels) label->font = font;
    refreshLabels();
}

void KMAutoScrollLabel::setShadowColor(const std::optional<ui::Color>& color) {
    for (const auto& label : labels) label->shadowColor = color;
}

void KMAutoScrollLabel::setShadowOffset(ui::Size offset) {
    for (const auto& label : labels) label->shadowOffset = offset;
}

// Width 0 leaves the width to the surrounding layout.
ui::Size KMAutoScrollLabel::intrinsicContentSize() const { return {0, mainLabel()->sizeThatFits({}).height}; }

void KMAutoScrollLabel::setFrame(const ui::Rect& frame) {
    // An equal frame returns early; otherwise the relayout also restarts a running pass.
    if (frame == this->frame()) return;
    View::setFrame(frame);
    sizeChangedFromOutside();
}

void KMAutoScrollLabel::setBounds(const ui::Rect& bounds) {
    if (bounds == this->bounds()) return;
    View::setBounds(bounds);
    sizeChangedFromOutside();
}

void KMAutoScrollLabel::sizeChangedFromOutside() {
    if (labels.empty()) return;   // not set up yet
    refreshLabels();
    applyGradientMask(fadeLength_, scrolling_);
}

double KMAutoScrollLabel::textWidth() const { return mainLabel()->sizeThatFits({}).width; }

bool KMAutoScrollLabel::scrolls() const {
    const double width = bounds().width();
    // A 100-point view with a 150-point text at speed 30 scrolls; the same text in a 160-point
    // view, or at speed 0, does not.
    return width > 0 && scrollSpeed_ > 0 && textWidth() > width;
}

void KMAutoScrollLabel::refreshLabels() {
    const ui::Rect b = bounds();
    double offset = 0;
    // Labels sit end to end: a 150-point text with spacing 20 puts the copy at x 170.
    for (const auto& label : labels) {
        label->sizeToFit();
        label->setFrame({offset, 0, label->bounds().width(), b.height()});
        // center().y minus frame().y() is half the view's height, so each label is centred
        // vertically, rounded to whole points.
        label->setCenter({label->center().x, std::round(center().y - frame().y())});
        offset += label->bounds().width() + labelSpacing;
    }
    // Resetting the offset and dropping animations ends any running pass before the new layout.
    scrollView->setContentOffset({0, 0});
    scrollView->layer.removeAllAnimations();

    if (scrolls()) {
        const double width = mainLabel()->bounds().width();
        // Room for the text, the gap and one view width: a 100-point view, a 150-point text and
        // spacing 20 give 270, so at offset 170 the copy fills the view as the text did at offset
        // 0.
        scrollView->setContentSize({width + b.width() + labelSpacing, b.height()});
        for (const auto& label : labels) label->hidden = false;
        applyGradientMask(fadeLength_, scrolling_);
        scrollLabelIfNeeded();
        return;
    }
    // Still layout: only the main label, filling the bounds, aligned by textAlignment, with no
    // fade mask.
    mainLabel()->hidden = false;
    labels.back()->hidden = true;
    scrollView->setContentSize(b.size);
    mainLabel()->setFrame(b);
    mainLabel()->textAlignment = textAlignment;
    scrollView->layer.removeAllAnimations();
    layer.mask = nullptr;
}

void KMAutoScrollLabel::scrollLabelIfNeeded() {
    // An empty text or one that fits keeps whatever layout refreshLabels() set.
    if (text().empty() || !scrolls()) return;
    base::DelayedCalls::cancel(this, kPassCall);
    // Cancelling the pending fade-on call and the running animation lets a new pass start over
    // without overlapping the old one.
    base::DelayedCalls::cancel(this, kFadeOnCall);
    scrollView->layer.removeAllAnimations();

    const double width = mainLabel()->bounds().width();
    // Left moves the offset from 0 to the width plus spacing; right covers the same distance
    // backwards, so the copy starts in view and the text ends there.
    const ui::Point passStart = scrollDirection_ == kScrollLeft ? ui::Point{0, 0} : ui::Point{width + labelSpacing, 0};
    const ui::Point passEnd = scrollDirection_ == kScrollLeft ? ui::Point{width + labelSpacing, 0} : ui::Point{0, 0};
    scrollView->setContentOffset(passStart);

    // Both edges fade only once the pause is over and the text starts to move.
    base::DelayedCalls::perform(this, kFadeOnCall, pauseInterval, KMKit::weakCallback(this, [](KMAutoScrollLabel& self) {
        self.scrolling_ = true;
        self.applyGradientMask(self.fadeLength_, true);
    }));
    // The duration counts the text's width alone, while the distance also covers the gap.
    ui::View::animate(
        width / scrollSpeed_, pauseInterval, animationOptions | ui::AnimationOptions::AllowUserInteraction,
        [&] { scrollView->setContentOffset(passEnd); },
        KMKit::weakCallback(this, [](KMAutoScrollLabel& self, bool finished) {
            // Each pass ends with the resting mask again. Only a pass that ran to its end starts
            // the next, which snaps back to passStart, where the view shows what it showed at
            // passEnd. A 150-point text at speed 30 moves for 5 seconds after a 1.5-second pause.
            self.scrolling_ = false;
            self.applyGradientMask(self.fadeLength_, false);
            if (finished) self.scrollLabelIfNeeded();
        }));
}

void KMAutoScrollLabel::observeApplicationNotifications() {
    auto& center = base::NotificationCenter::defaultCenter();
    // Removing first keeps a second call from registering each notification twice.
    center.removeObserver(this);
    const auto pass = KMKit::weakCallback(this, [](KMAutoScrollLabel& self, const base::Notification&) {
        self.scrollLabelIfNeeded();
    });
    center.addObserver(this, base::kApplicationWillEnterForeground, pass);
    center.addObserver(this, base::kApplicationDidBecomeActive, pass);
}

void KMAutoScrollLabel::applyGradientMask(double length, bool fadeBothEdges) {
    // Without scrolling, or with a length of 0 or less, no mask at all.
    if (!scrolls() || length <= 0) {
        layer.mask = nullptr;
        return;
    }
    const ui::Rect b = bounds();
    // f is the fade as a fraction of the width: 7 points in a 100-point view gives stops 0, 0.07,
    // 0.93 and 1, running clear to opaque and back.
    const double f = length / b.width();
    std::vector<double> locations = {0, f, 1 - f, 1};
    if (!fadeBothEdges) {
        if (scrollDirection_ == kScrollLeft) {
            locations[1] = 0;   // the text waits at the left edge, which stays sharp
        } else if (scrollDirection_ == kScrollRight) {
            // Stops 0, 0, 1 and 1 leave both edges sharp while the text waits; a direction other
            // than 0 or 1 takes neither branch and keeps both fades.
            locations[1] = 0;
            locations[2] = 1;
        }
    }
    const ui::Color clear = ui::Color::clearColor();
    const ui::Color opaque = ui::Color::blackColor();
    auto mask = ui::GradientLayer::horizontal(b, {b.midX(), b.midY()}, {clear, opaque, opaque, clear},
                                              std::move(locations));
    // Rasterized at the main screen's scale.
    mask->shouldRasterize = true;
    mask->rasterizationScale = ui::Application::shared().mainScreenScale;
    layer.mask = std::move(mask);
}
