#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace ui {

enum class UnderlineStyle { None, Single, Double, Thick };

// Attributes of a range of text. Unset attributes fall back to the label's own settings.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    std::optional<UnderlineStyle> underline;
    std::optional<UnderlineStyle> strikethrough;
    std::optional<double> lineSpacing;

    // Values set in `other` replace those here.
    void merge(const TextAttributes& other);
    bool operator==(const TextAttributes&) const = default;
};

// UTF-8 text with attributes over ranges counted in UTF-16 units, as the phone platform counts
// them. Ranges are clamped to the text; later attributes win over earlier ones.
class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const;   // UTF-16 units
    bool empty() const { return text_.empty(); }

    void addAttributes(const TextAttributes& attributes, std::size_t location, std::size_t length);
    void append(const AttributedString& other);

    // The merged attributes at a UTF-16 index.
    TextAttributes attributesAt(std::size_t index) const;

    // Maximal ranges of equal attributes covering the whole text.
    struct Run {
        std::size_t location = 0;
        std::size_t length = 0;
        TextAttributes attributes;
    };
    std::vector<Run> runs() const;

    bool operator==(const AttributedString&) const = default;

private:
    struct Span {
        std::size_t location;
        std::size_t length;
        TextAttributes attributes;
        bool operator==(const Span&) const = default;
    };
    std::string text_;
    std::vector<Span> spans_;
};

}  // namespace ui
