#pragma once

#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/View.h"

namespace ui {

// A read-only text: plain or attributed, in a font and colour, on one or more lines. It
// measures itself with the shared TextMeasurer. Labels take no touches by default.
class Label : public View {
public:
    const std::string& text() const { return attributedText_.string(); }
    // Replaces the attributed text by the plain text.
    virtual void setText(std::string text);
    // Ranges without a font or colour use the label's own.
    const AttributedString& attributedText() const { return attributedText_; }
    virtual void setAttributedText(AttributedString text);

    Font font = Font::system(17);
    Color textColor = Color::blackColor();
    TextAlignment textAlignment = TextAlignment::Left;
    int numberOfLines = 1;   // 0: as many as needed
    LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
    std::optional<Color> shadowColor;
    Size shadowOffset{0, -1};

    // The text's size rounded up to whole points: one line when numberOfLines is 1, otherwise
    // wrapped within size.width (0: no limit) and limited to numberOfLines lines.
    Size sizeThatFits(Size size) const override;
    void drawRect(Canvas& canvas) override;
    std::string describe() const override;

protected:
    Label() = default;
    explicit Label(const Rect& frame) : View(frame) {}
    void init() override;

private:
    AttributedString attributedText_;
};

}  // namespace ui
