#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMAlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// The application's modal alert: a dimmed backdrop over the whole screen and a white card in
// the middle with a title, a separator, a message and a row of buttons. A press reports the
// button's position in the title list to the delegate and then closes the alert.
//
// It also hosts custom cards: create() makes an empty alert with only the backdrop, and
// setContentView() puts the card in. A subclass builds its card in its own init(), after the
// base's (which builds no card), typically by overriding initContentView() and calling it
// there, and hands the card to setContentView(); a card closes its alert through hide() (the
// alert is the card's superview).
class KMAlertView : public ui::View {
public:
    // The standard card; the delegate is held weakly.
    static std::shared_ptr<KMAlertView> create(std::optional<std::string> title, std::optional<std::string> message,
                                               std::weak_ptr<KMAlertViewDelegate> delegate,
                                               std::vector<std::string> buttonTitles);
    // An empty host for a custom card.
    static std::shared_ptr<KMAlertView> create();

    std::weak_ptr<KMAlertViewDelegate> delegate;
    std::shared_ptr<ui::View> backgroundView;   // the black backdrop
    std::shared_ptr<ui::View> titleView;
    std::shared_ptr<ui::Label> titleLabel;      // none without a title text
    std::shared_ptr<ui::Label> messageLabel;    // none without a message
    std::shared_ptr<ui::View> separatorView;
    std::vector<std::shared_ptr<ui::Button>> buttonArray;
    std::vector<std::string> buttonTitleArray;

    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& message() const { return message_; }
    // Store the text and rebuild the standard card in place of the old one.
    void setTitle(std::optional<std::string> title);
    void setMessage(std::optional<std::string> message);

    std::shared_ptr<ui::View> contentView() const { return contentView_; }
    // Makes the view the card, centred on the alert, over the backdrop.
    void setContentView(std::shared_ptr<ui::View> view);
    // Builds the standard card from the title, the message and the button titles.
    virtual void initContentView();

    // None of these lays the card out again. A colour replaces the current one; a size above 0
    // makes the font the application font of that many whole points.
    void setTitleColor(std::optional<ui::Color> color, double fontSize);
    void setMessageColor(std::optional<ui::Color> color, double fontSize, bool isTextAlignment);   // false: left-aligned
    void setButtonTitleColor(std::optional<ui::Color> color, double fontSize, std::size_t atIndex);

    // Closes the keyboard and shows the alert over the key window's topmost view; nothing
    // happens without one.
    void show();
    // Shows the alert in the given view; editing and running animations are left alone.
    void showInView(const std::shared_ptr<ui::View>& view);
    // Hides the card at once, fades the backdrop and then leaves the view tree.
    virtual void hide();

    static constexpr double kBackdropAlpha = 0.6;
    static constexpr double kFadeDuration = 0.35;
    static constexpr double kPopDuration = 0.3;

protected:
    KMAlertView() = default;
    KMAlertView(std::optional<std::string> title, std::optional<std::string> message,
                std::weak_ptr<KMAlertViewDelegate> delegate, std::vector<std::string> buttonTitles);
    void init() override;

private:
    void buttonPressed(long index);
    void runShowAnimation();

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    std::shared_ptr<ui::View> contentView_;
    bool standardCard_ = false;
};
