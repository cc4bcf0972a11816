#pragma once

#include <optional>
#include <string>

// The application-wide short notice: a line of text in a box over whatever screen is on top
// that goes away by itself, after 1.5 s for texts of at most 10 UTF-16 units and 3 s for
// longer ones. It keeps no state and reports nothing back.
class KMToast {
public:
    // Shows the text (none counts as empty) over the key window's topmost view; nothing when
    // there is no key window or it has no views.
    static void showHUDWithText(const std::optional<std::string>& text);

    static constexpr double kShortDuration = 1.5;
    static constexpr double kLongDuration = 3.0;
    static constexpr std::size_t kShortTextLength = 10;
};
