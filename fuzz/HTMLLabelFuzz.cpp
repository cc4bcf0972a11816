// The HTML label on any bytes: the first byte chooses the label's width, the rest is the source.
// Beyond not crashing: the shown text is UTF-8, every link's range lies inside it and holds the
// link's text, and a tap where a link's first character is drawn finds that link.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzEnvironment.h"
#include "platform/base/Text.h"
#include "platform/ui/HTMLLabel.h"
#include "platform/ui/Make.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzEnvironment();
    if (size < 1) return 0;
    static const std::shared_ptr<ui::HTMLLabel> label = [] {
        auto made = ui::make<ui::HTMLLabel>(ui::Rect{0, 0, 100, 400});
        made->font = ui::Font::system(10);
        made->numberOfLines = 0;
        return made;
    }();
    label->setFrame({0, 0, 20.0 + data[0], 400});
    label->setText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    namespace t = base::text;
    const std::string& shown = label->text();
    FUZZ_CHECK(t::isValidUtf8(shown));
    const std::size_t shownLength = t::utf16Length(shown);
    const auto& links = label->links();
    for (std::size_t k = 0; k < links.size(); ++k) {
        FUZZ_CHECK(links[k].length > 0);
        FUZZ_CHECK(links[k].location + links[k].length <= shownLength);
        FUZZ_CHECK(t::utf16Substring(shown, links[k].location, links[k].length) == links[k].text);
        if (k > 0) FUZZ_CHECK(links[k - 1].location + links[k - 1].length <= links[k].location);
        const auto start = label->frameOfLinkStart(k);
        if (!start || start->width() <= 0) continue;   // beyond the shown lines, or a mark of no width
        const ui::Point centre{start->x() + start->width() / 2, start->y() + start->height() / 2};
        FUZZ_CHECK(label->linkAt(centre) == k);
    }
    return 0;
}
