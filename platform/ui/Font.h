#pragma once

#include <optional>
#include <string>

namespace ui {

// A font: a family/face name (empty for the system font), a point size and a bold flag.
// Named fonts come from a registry of the fonts this device has; asking for one that is not
// registered answers nothing, as a device without that font would.
struct Font {
    std::string name;         // "" is the system font
    double pointSize = 17;
    bool bold = false;

    static Font system(double size) { return {"", size, false}; }
    static Font boldSystem(double size) { return {"", size, true}; }
    static std::optional<Font> named(const std::string& name, double size);

    Font withSize(double size) const { return {name, size, bold}; }
    bool isSystem() const { return name.empty(); }

    // The registry of available font names. It starts with the fonts a phone of the platform
    // ships (see Font.cpp); tests may add or remove names. Reset with the shared state.
    static void registerFont(const std::string& name);
    static void unregisterFont(const std::string& name);
    static bool isAvailable(const std::string& name);

    bool operator==(const Font&) const = default;
};

}  // namespace ui
