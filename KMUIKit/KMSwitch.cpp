/*
 * Implements an image-drawn on/off control. A tap flips on_ through setOn, which updates the image
 * view's highlight and sends ValueChanged only on a real change, and setFrame pins every frame to
 * kSize.
 */
#include "KMUIKit/KMSwitch.h"

std::shared_ptr<KMSwitch> KMSwitch::create() { return ui::make<KMSwitch>(); }

void KMSwitch::init() {
    ui::Control::init();
    // This goes through the overridden setFrame, so the size is kSize whatever the call asks.
    setFrame({0, 0, kSize.width, kSize.height});
    imageView = ui::make<ui::ImageView>();
    imageView->image = ui::Image::named("IconGRoundOff");
    imageView->highlightedImage = ui::Image::named("IconGRoundOn");
    imageView->contentMode = ui::ContentMode::Center;
    addSubview(imageView);
    // The handler is owned by the switch itself, so it must not keep the switch alive.
    addTarget(ui::ControlEvent::TouchUpInside, [](ui::Control& sender) {
        auto& toggled = static_cast<KMSwitch&>(sender);
        toggled.setOn(!toggled.isOn());
    });
}

void KMSwitch::setOn(bool on) {
    // Setting the current state again changes nothing and sends no action.
    if (on == on_) return;
    on_ = on;
    imageView->highlighted = on;
    sendActions(ui::ControlEvent::ValueChanged);
}

void KMSwitch::setOnImage(ui::ImagePtr image) { imageView->highlightedImage = std::move(image); }

void KMSwitch::setOffImage(ui::ImagePtr image) { imageView->image = std::move(image); }

void KMSwitch::setFrame(const ui::Rect& frame) { ui::Control::setFrame({frame.origin, kSize}); }

// Re-applies the current frame, which already has the one fixed size.
void KMSwitch::sizeToFit() { setFrame(frame()); }

void KMSwitch::layoutSubviews() {
    // imageView is null until init creates it, and init calls setFrame before that.
    if (imageView) imageView->setFrame(bounds());
}
