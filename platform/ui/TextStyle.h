#pragma once

namespace ui {

// How a text block lines up in its box.
enum class TextAlignment { Left, Center, Right, Justified, Natural };

// What happens to text that does not fit its box.
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

}  // namespace ui
