#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// A one-line text that behaves like a label while it fits and turns into a marquee when it is
// wider than the view: after a pause it slides sideways at a fixed speed with a copy following
// at a fixed gap, and starts over without a visible jump; the edges fade while it moves.
class KMAutoScrollLabel : public ui::View {
public:
    static constexpr std::int64_t kScrollLeft = 1;    // the text moves to the left
    static constexpr std::int64_t kScrollRight = 0;   // any value but 1: the text moves to the right

    ~KMAutoScrollLabel() override;

    std::shared_ptr<ui::ScrollView> scrollView;
    // The text and its trailing copy, both with the same text and style.
    std::vector<std::shared_ptr<ui::Label>> labels;
    std::shared_ptr<ui::Label> mainLabel() const { return labels.front(); }

    std::int64_t scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(std::int64_t direction);
    // Points per second; zero or less never scrolls.
    float scrollSpeed() const { return scrollSpeed_; }
    void setScrollSpeed(float speed);
    double pauseInterval = 1.5;
    int labelSpacing = 20;
    ui::AnimationOptions animationOptions = ui::AnimationOptions::CurveLinear;
    double fadeLength() const { return fadeLength_; }
    void setFadeLength(double length);
    ui::TextAlignment textAlignment = ui::TextAlignment::Left;
    // From the end of a pause until the end of the pass.
    bool scrolling() const { return scrolling_; }

    // Text and style go to both labels and are read from the main one. An equal text (or font)
    // changes nothing; with refresh false a new text is not laid out yet.
    const std::string& text() const { return mainLabel()->text(); }
    void setText(const std::string& text, bool refresh = true);
    const ui::AttributedString& attributedText() const { return mainLabel()->attributedText(); }
    void setAttributedText(const ui::AttributedString& text, bool refresh = true);
    const ui::Color& textColor() const { return mainLabel()->textColor; }
    void setTextColor(const ui::Color& color);
    const ui::Font& font() const { return mainLabel()->font; }
    void setFont(const ui::Font& font);
    const std::optional<ui::Color>& shadowColor() const { return mainLabel()->shadowColor; }
    void setShadowColor(const std::optional<ui::Color>& color);
    ui::Size shadowOffset() const { return mainLabel()->shadowOffset; }
    void setShadowOffset(ui::Size offset);

    // Starts a pause and a pass when the text is too wide; a running pass starts over.
    void scrollLabelIfNeeded();
    // Starts a pass again when the application returns to the foreground or becomes active.
    void observeApplicationNotifications();
    // No width of its own; the height of one line of the text.
    ui::Size intrinsicContentSize() const;

    void setFrame(const ui::Rect& frame) override;
    void setBounds(const ui::Rect& bounds) override;

protected:
    KMAutoScrollLabel() = default;
    explicit KMAutoScrollLabel(const ui::Rect& frame) : View(frame) {}
    void init() override;

private:
    void refreshLabels();
    // Whether the text is wider than a view of some width, with a speed to move it at.
    bool scrolls() const;
    double textWidth() const;
    void applyGradientMask(double length, bool fadeBothEdges);
    void sizeChangedFromOutside();

    std::int64_t scrollDirection_ = kScrollLeft;
    float scrollSpeed_ = 30;
    double fadeLength_ = 0;
    bool scrolling_ = false;
};
