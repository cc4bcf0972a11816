/*
 * Keeps the set of available font names in shared state seeded with a default list; named()
 * answers a font only when its name is in that set, and registering or unregistering changes what
 * later lookups find.
 */
#include "platform/ui/Font.h"

#include <set>

#include "platform/base/SharedValue.h"

namespace ui {
namespace {

std::set<std::string> defaultFonts() {
    return {"Helvetica", "Helvetica-Bold", "HelveticaNeue", "HelveticaNeue-Bold", "STHeitiSC-Light",
            "STHeitiSC-Medium"};
}

std::set<std::string>& registry() {
    // Built from defaultFonts, so after a reset the set returns to those six names.
    static base::SharedValue<std::set<std::string>> fonts(defaultFonts);
    return *fonts;
}

}  // namespace

std::optional<Font> Font::named(const std::string& name, double size) {
    if (!isAvailable(name)) return std::nullopt;
    return Font{name, size, false};
}

// Adding a name already present, or removing one that is absent, leaves the set unchanged.
void Font::registerFont(const std::string& name) { registry().insert(name); }
void Font::unregisterFont(const std::string& name) { registry().erase(name); }
bool Font::isAvailable(const std::string& name) { return registry().count(name) > 0; }

}  // namespace ui
