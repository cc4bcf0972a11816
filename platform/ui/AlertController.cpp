/*
 * Builds a centered alert from a title, a message and buttons, shows it in its own alert-level
 * window, and dismisses it after one button press. create adds the cancel button first and then
 * the others in order, and init builds the labels from the texts kept at construction. While
 * shown, the alert sits in a shared list that keeps it alive. A press tells the delegate the
 * button's index and then closes the alert, which removes it from the list and drops the window.
 * Layout stacks the title, the message and the buttons, then centers the result on the superview.
 */
#include "platform/ui/AlertController.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/base/SharedValue.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// Alert width and spacing, in points.
constexpr double kWidth = 270;
constexpr double kPadding = 16;
constexpr double kTop = 20;
constexpr double kButtonHeight = 44;

// The alerts on screen; the system keeps them alive while they show.
std::vector<std::shared_ptr<AlertController>>& shownAlerts() {
    static base::SharedValue<std::vector<std::shared_ptr<AlertController>>> alerts;
    return *alerts;
}

}  // namespace

// The texts are held here until init moves them into the labels.
AlertController::AlertController(std::string title, std::string message)
    : initialTitle_(std::move(title)), initialMessage_(std::move(message)) {}

std::shared_ptr<AlertController> AlertController::create(std::string title, std::string message,
                                                         std::weak_ptr<AlertControllerDelegate> delegate,
                                                         std::optional<std::string> cancelButtonTitle,
                                                         std::vector<std::string> otherButtonTitles) {
    auto alert = make<AlertController>(std::move(title), std::move(message));
    alert->delegate = std::move(delegate);
    // The cancel button is added before the others, so cancelIndex_ is 0 whenever a cancel title
    // is given.
    if (cancelButtonTitle) alert->cancelIndex_ = alert->addButtonWithTitle(std::move(*cancelButtonTitle));
    for (auto& other : otherButtonTitles) alert->addButtonWithTitle(std::move(other));
    return alert;
}

void AlertController::init() {
    View::init();
    setBackgroundColor(Color::white(0.97));
    titleLabel_ = make<Label>();
    // Moving the text out leaves initialTitle_ empty; from here on the text lives only in the
    // label.
    titleLabel_->setText(std::move(initialTitle_));
    titleLabel_->font = Font::boldSystem(17);
    titleLabel_->textAlignment = TextAlignment::Center;
    titleLabel_->numberOfLines = 0;
    addSubview(titleLabel_);
    messageLabel_ = make<Label>();
    messageLabel_->setText(std::move(initialMessage_));
    messageLabel_->font = Font::system(13);
    messageLabel_->textAlignment = TextAlignment::Center;
    messageLabel_->numberOfLines = 0;
    addSubview(messageLabel_);
}

std::size_t AlertController::addButtonWithTitle(std::string title) {
    // The index is the button's position in buttons_, and it is what the delegate receives when
    // the button is pressed.
    const std::size_t index = buttons_.size();
    auto button = make<Button>();
    button->setTitle(std::move(title));
    button->setTitleColor(Color::rgba(0, 0.48, 1));
    button->setTitleFont(Font::system(17));
    // The target holds the alert weakly so that the button, which the alert owns, does not keep it
    // alive; once the alert is gone, a press does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    button->addTarget(ControlEvent::TouchUpInside, [weak, index] {
        if (auto self = std::static_pointer_cast<AlertController>(weak.lock())) self->pressButton(index);
    });
    addSubview(button);
    buttons_.push_back(std::move(button));
    setNeedsLayout();
    return index;
}

std::string AlertController::buttonTitleAtIndex(std::size_t index) const {
    // An out-of-range index, or a button without a normal title, gives an empty string.
    return index < buttons_.size() ? buttons_[index]->titleForState(ControlState::Normal).value_or("") : std::string{};
}

void AlertController::show() {
    // Showing an alert that is already on screen does nothing.
    if (window_) return;
    window_ = make<Window>();
    window_->windowLevel = Window::kLevelAlert;
    window_->setBackgroundColor(Color::white(0, 0.4));
    window_->addSubview(shared_from_this());
    window_->hidden = false;
    // The shared list keeps the alert alive until close removes it.
    shownAlerts().push_back(std::static_pointer_cast<AlertController>(shared_from_this()));
    layoutIfNeeded();
}

bool AlertController::pressButton(std::size_t index) {
    // Presses while the alert is not shown, or on an unknown index, are refused, so the delegate
    // hears at most once per showing.
    if (!window_ || index >= buttons_.size()) return false;
    // The strong reference keeps the alert alive through the delegate call and close, which drop
    // the list's and the window's references.
    const auto self = shared_from_this();
    // The delegate is told before close, so the alert is still shown during the call.
    if (auto d = delegate.lock()) d->alertView(*this, index);
    close();
    return true;
}

void AlertController::close() {
    if (!window_) return;
    // Erasing from the list could release the last owner, so a local reference holds the alert
    // until this method ends.
    const auto self = shared_from_this();
    std::erase(shownAlerts(), self);
    removeFromSuperview();
    window_->hidden = true;
    window_.reset();
}

std::vector<std::shared_ptr<AlertController>> AlertController::visibleAlerts() { return shownAlerts(); }

void AlertController::layoutSubviews() {
    const double textWidth = kWidth - 2 * kPadding;
    double y = kTop;
    const Size title = titleLabel_->sizeThatFits({textWidth, 0});
    titleLabel_->setFrame({kPadding, y, textWidth, title.height});
    y += title.height;
    const Size message = messageLabel_->sizeThatFits({textWidth, 0});
    // Title and message are 4 points apart only when both have text.
    if (message.height > 0 && title.height > 0) y += 4;
    messageLabel_->setFrame({kPadding, y, textWidth, message.height});
    y += message.height + kTop;

    // Two buttons side by side, the cancel button on the left; otherwise one per line with
    // the cancel button last.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (i != cancelIndex_) order.push_back(i);
    }
    // With the cancel button at 0, two buttons give the order [0, 1], cancel on the left; three
    // give [1, 2, 0], cancel last.
    if (cancelIndex_) order.insert(buttons_.size() == 2 ? order.begin() : order.end(), *cancelIndex_);
    if (buttons_.size() == 2) {
        for (std::size_t slot = 0; slot < 2; ++slot) {
            // Each of the two buttons gets half the width: slot 0 at x 0, slot 1 at x 135.
            buttons_[order[slot]]->setFrame({slot * kWidth / 2, y, kWidth / 2, kButtonHeight});
        }
        y += kButtonHeight;
    } else {
        for (std::size_t index : order) {
            buttons_[index]->setFrame({0, y, kWidth, kButtonHeight});
            y += kButtonHeight;
        }
    }
    // Without a superview the alert centers on its own size, which places it at origin 0, 0.
    const Rect screen = superview() ? superview()->bounds() : Rect{0, 0, kWidth, y};
    setFrame({screen.midX() - kWidth / 2, screen.midY() - y / 2, kWidth, y});
}

std::string AlertController::describe() const {
    return View::describe() + fmt::format(" buttons={}", buttons_.size());
}

}  // namespace ui
