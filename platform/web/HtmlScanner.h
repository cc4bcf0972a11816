#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace web {

// Finds in an HTML text what the headless engine acts on: the document title and the scripts
// in document order, inline ones with their text, linked ones with their address. It is no
// HTML parser: comments are skipped, everything else that is not a title or script is ignored.
class HtmlScanner {
public:
    struct Script {
        std::string src;    // the linked address as written; empty for an inline script
        std::string text;   // the inline script's text
    };
    struct Result {
        std::string title;
        std::vector<Script> scripts;
    };

    static Result scan(std::string_view html);
};

}  // namespace web
