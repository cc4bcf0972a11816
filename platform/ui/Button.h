#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

// A push button: a title, a title colour, an image and a background image for each state,
// shown through its own title label and image view. A state without a value of its own shows
// the value of the nearest simpler state (highlighted, then selected, then normal).
class Button : public Control {
public:
    void setTitle(std::optional<std::string> title, ControlState state = ControlState::Normal);
    void setTitleColor(std::optional<Color> color, ControlState state = ControlState::Normal);
    void setImage(ImagePtr image, ControlState state = ControlState::Normal);
    void setBackgroundImage(ImagePtr image, ControlState state = ControlState::Normal);
    void setAttributedTitle(std::optional<AttributedString> title, ControlState state = ControlState::Normal);

    std::optional<std::string> titleForState(ControlState state) const;
    Color titleColorForState(ControlState state) const;
    ImagePtr imageForState(ControlState state) const;
    ImagePtr backgroundImageForState(ControlState state) const;
    std::optional<AttributedString> attributedTitleForState(ControlState state) const;

    // What the button shows in its current state.
    std::string currentTitle() const;
    Color currentTitleColor() const { return titleColorForState(state()); }
    ImagePtr currentImage() const { return imageForState(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }
    const Font& titleFont() const { return titleLabel_->font; }
    void setTitleFont(const Font& font);

    // Insets move the content inside the bounds (content) or the title and image alone;
    // they do not change the title's or the image's size.
    const EdgeInsets& contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    // Image then title side by side, aligned as the content alignments say.
    void layoutSubviews() override;
    // The image and title side by side plus the content insets.
    Size sizeThatFits(Size size) const override;
    std::string describe() const override;

protected:
    Button() = default;
    explicit Button(const Rect& frame) : Control(frame) {}
    void init() override;
    void stateDidChange() override;

private:
    template <class T>
    static std::optional<T> lookUp(const std::map<ControlState, T>& values, ControlState state);
    void updateContent();
    Size titleSize() const;

    std::map<ControlState, std::string> titles_;
    std::map<ControlState, Color> titleColors_;
    std::map<ControlState, ImagePtr> images_;
    std::map<ControlState, ImagePtr> backgroundImages_;
    std::map<ControlState, AttributedString> attributedTitles_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<ImageView> backgroundView_;
    EdgeInsets contentEdgeInsets_;
    EdgeInsets titleEdgeInsets_;
    EdgeInsets imageEdgeInsets_;
};

}  // namespace ui
