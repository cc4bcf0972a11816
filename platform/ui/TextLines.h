#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The lines of a wrapped text, kept as the byte range each covers in that text, so that
// wrapping makes no string per line; a line's text is made when it is asked for, from the
// text that was wrapped. A line shows its bytes without "\r".
class TextLines {
public:
    std::size_t size() const { return ranges_.size(); }
    bool empty() const { return ranges_.empty(); }
    // The line's text, taken from `text`, the text that was wrapped.
    std::string line(std::string_view text, std::size_t index) const;
    // Every line's text, in order.
    std::vector<std::string> strings(std::string_view text) const;

    // Adds the next line: the bytes [begin, end) of the text.
    void append(std::size_t begin, std::size_t end) { ranges_.push_back({begin, end}); }

private:
    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    std::vector<Range> ranges_;
};

}  // namespace ui
