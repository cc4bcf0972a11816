#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/TapTarget.h"

namespace ui {

class HTMLLabel;

// Told when the user taps a link of an HTML label.
class HTMLLabelDelegate {
public:
    virtual ~HTMLLabelDelegate() = default;
    virtual void didSelectLinkWithURL(HTMLLabel& label, const std::string& url) = 0;
};

// A label that shows simple HTML: text, line breaks (<br>), links (<a href="...">) and
// character entities. Bytes of the source that are not UTF-8 are repaired first, each broken
// sequence becoming U+FFFD, before the tags are read. Other tags are dropped and their text
// kept; text that is not a well-formed tag stays as it is, and so do line breaks in the source.
// Its text() is the text shown; the links are drawn underlined in the link colour and a tap on
// one goes to the delegate. The text is laid out from the top, wrapped by the shared
// TextMeasurer. It takes touches.
class HTMLLabel : public Label, public TapTarget {
public:
    struct Link {
        std::string url;
        std::string text;           // the link's shown text
        std::size_t location = 0;   // its range in text(), in UTF-16 units
        std::size_t length = 0;
    };

    // Sets the HTML source.
    void setText(std::string html) override;
    // Shows the text as it is, without links.
    void setAttributedText(AttributedString text) override;
    const std::string& html() const { return html_; }
    const std::vector<Link>& links() const { return links_; }

    Color linkColor = Color::blueColor();
    // Added between lines when the text holds a link.
    double linkLineSpacing = 0;
    std::weak_ptr<HTMLLabelDelegate> delegate;

    // The link under a point in the label's coordinates.
    std::optional<std::size_t> linkAt(Point point) const;
    // Where the first character of a link is drawn; none when it lies beyond the shown lines.
    std::optional<Rect> frameOfLinkStart(std::size_t index) const;

    // The size of HTML shown in the font within `limit` (a width of 0: no limit), on at most
    // numberOfLines lines (0: any number), rounded up to whole points.
    static Size sizeOfHTML(std::string_view html, const Font& font, Size limit, int numberOfLines,
                           double lineSpacing = 0);

    bool tapAt(Point pointInView, int tapCount) override;
    Size sizeThatFits(Size size) const override;
    void drawRect(Canvas& canvas) override;

protected:
    HTMLLabel() = default;
    explicit HTMLLabel(const Rect& frame) : Label(frame) {}
    void init() override;

private:
    struct PlacedLine {
        std::size_t byteOffset;   // where the line starts in text()
        std::string text;
    };
    static Size sizeOfText(std::string_view text, const Font& font, Size limit, int numberOfLines, double lineSpacing);
    std::vector<PlacedLine> placedLines() const;
    double lineSpacing() const;
    double lineAdvance() const;

    std::string html_;
    std::vector<Link> links_;
};

}  // namespace ui
