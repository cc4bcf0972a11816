/*
 * Builds and runs the spinner in the pin's callout. init styles the round grey image view and
 * subscribes to the foreground notification. startAnimating and stopAnimating add or remove the
 * endless rotation under kRotationKey and keep isLoading_ in step with it. resumeLoadingAnimation
 * restarts the turn only if loading was on.
 */
#include "ordering/AJActivityLoadingView.h"

#include <cmath>
#include <numbers>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Make.h"

std::shared_ptr<AJActivityLoadingView> AJActivityLoadingView::create(const ui::Rect& frame) {
    return ui::make<AJActivityLoadingView>(frame);
}

void AJActivityLoadingView::init() {
    image = ui::Image::named("MapLoadingIcon");
    layer.cornerRadius = 17.5;
    layer.masksToBounds = true;
    setBackgroundColor(ui::Color::white(0.83));
    // The observer holds the view only weakly, so a notification that arrives after the view is
    // freed does nothing. The destructor also removes the observer registered under this.
    std::weak_ptr<AJActivityLoadingView> weak = std::static_pointer_cast<AJActivityLoadingView>(shared_from_this());
    base::NotificationCenter::defaultCenter().addObserver(this, base::kApplicationWillEnterForeground, [weak](const auto&) {
        if (auto self = weak.lock()) self->resumeLoadingAnimation();
    });
}

AJActivityLoadingView::~AJActivityLoadingView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void AJActivityLoadingView::startAnimating() {
    hidden = false;
    ui::LayerAnimation turn;
    turn.keyPath = "transform.rotation.z";
    turn.toValue = double(float(2 * std::numbers::pi));   // one full turn, as a float
    turn.duration = 3;
    turn.cumulative = true;
    turn.repeatCount = std::exp2(63.0);                   // never runs out
    layer.addAnimation(std::move(turn), kRotationKey);
    isLoading_ = true;
}

void AJActivityLoadingView::stopAnimating() {
    hidden = true;
    isLoading_ = false;
    layer.removeAnimation(kRotationKey);
}

void AJActivityLoadingView::resumeLoadingAnimation() {
    // Only a spinner that was loading starts turning again; after stopAnimating it stays hidden
    // and still.
    if (isLoading_) startAnimating();
}
