#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class AlertController;
class Window;

// Learns which button of a system alert was pressed.
class AlertControllerDelegate {
public:
    virtual ~AlertControllerDelegate() = default;
    virtual void alertView(AlertController& alert, std::size_t clickedButtonAtIndex) = 0;
};

// The system's own alert: a title, a message and a row (two buttons) or a column of buttons,
// shown in a window of its own above the application's, which takes every touch while it is
// up. Buttons are numbered in the order given: the cancel button (when there is one) is 0, the
// other titles follow. A pressed button tells the delegate its number, then the alert closes.
class AlertController : public View {
public:
    static std::shared_ptr<AlertController> create(std::string title, std::string message,
                                                   std::weak_ptr<AlertControllerDelegate> delegate,
                                                   std::optional<std::string> cancelButtonTitle,
                                                   std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return titleLabel_->text(); }
    const std::string& message() const { return messageLabel_->text(); }
    std::weak_ptr<AlertControllerDelegate> delegate;

    // Adds a button at the end; answers its number.
    std::size_t addButtonWithTitle(std::string title);
    std::size_t numberOfButtons() const { return buttons_.size(); }
    std::string buttonTitleAtIndex(std::size_t index) const;
    std::optional<std::size_t> cancelButtonIndex() const { return cancelIndex_; }

    void show();
    bool isVisible() const { return window_ != nullptr; }
    // As the user would: tells the delegate the number, then closes. False when the alert is
    // not shown or has no such button.
    bool pressButton(std::size_t index);

    // The alerts shown now, oldest first.
    static std::vector<std::shared_ptr<AlertController>> visibleAlerts();

    void layoutSubviews() override;
    std::string describe() const override;

protected:
    AlertController(std::string title, std::string message);
    void init() override;

private:
    void close();

    std::string initialTitle_;
    std::string initialMessage_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::optional<std::size_t> cancelIndex_;
    std::shared_ptr<Window> window_;
};

}  // namespace ui
