#pragma once

#include "platform/ui/View.h"

namespace ui {

// The spinning wheel. It does not draw; it knows whether it spins and hides itself when
// stopped if asked to. Small styles are 20 points square, the large one 37.
class ActivityIndicator : public View {
public:
    enum class Style { WhiteLarge, White, Gray };

    Style style() const { return style_; }
    void setStyle(Style style);
    Color color = Color::whiteColor();
    bool hidesWhenStopped = true;   // applied when the spinner starts or stops

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size size) const override;
    std::string describe() const override;

protected:
    explicit ActivityIndicator(Style style = Style::White) : style_(style) {}
    void init() override;

private:
    Style style_;
    bool animating_ = false;
};

}  // namespace ui
