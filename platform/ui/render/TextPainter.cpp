#include "platform/ui/render/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <string>

#include "platform/base/Text.h"
#include "platform/ui/render/Shapes.h"

namespace ui::render {
namespace {

constexpr const char* kFontFamily = "WenQuanYi Micro Hei";
constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// How much wider than its box one line may be and still be narrowed into it instead of cut.
constexpr double kMostNarrowing = 1.25;

int pangoUnits(double points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }
double points(int units) { return static_cast<double>(units) / PANGO_SCALE; }
guint16 channel16(double value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); }

PangoFontDescription* describe(const Font& font) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family_static(description, kFontFamily);
    pango_font_description_set_absolute_size(description, std::max(font.pointSize, 0.0) * PANGO_SCALE);
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return description;
}

void addAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

PangoUnderline underlineOf(UnderlineStyle style) {
    switch (style) {
    case UnderlineStyle::None: return PANGO_UNDERLINE_NONE;
    case UnderlineStyle::Double: return PANGO_UNDERLINE_DOUBLE;
    case UnderlineStyle::Single:
    case UnderlineStyle::Thick: return PANGO_UNDERLINE_SINGLE;
    }
    return PANGO_UNDERLINE_NONE;
}

// The runs' fonts, colours, underlines and strike-throughs, at byte offsets of the text.
PangoAttrList* attributesOf(const AttributedString& text) {
    PangoAttrList* list = pango_attr_list_new();
    for (const auto& run : text.runs()) {
        const std::size_t start = base::text::utf16Substring(text.string(), 0, run.location).size();
        const std::size_t end = start + base::text::utf16Substring(text.string(), run.location, run.length).size();
        const TextAttributes& a = run.attributes;
        if (a.font) {
            PangoFontDescription* description = describe(*a.font);
            addAttribute(list, pango_attr_font_desc_new(description), start, end);
            pango_font_description_free(description);
        }
        if (a.color) {
            addAttribute(list, pango_attr_foreground_new(channel16(a.color->red), channel16(a.color->green),
                                                         channel16(a.color->blue)), start, end);
            addAttribute(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(a.color->alpha))),
                         start, end);
        }
        if (a.underline) addAttribute(list, pango_attr_underline_new(underlineOf(*a.underline)), start, end);
        if (a.strikethrough) {
            addAttribute(list, pango_attr_strikethrough_new(*a.strikethrough != UnderlineStyle::None), start, end);
        }
    }
    return list;
}

PangoEllipsizeMode ellipsisOf(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

PangoAlignment alignmentOf(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Center: return PANGO_ALIGN_CENTER;
    case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
    }
}

// The height of the first `count` lines of the layout (all of them for 0), in points.
double heightOfLines(PangoLayout* layout, int count) {
    int total = 0;
    pango_layout_get_size(layout, nullptr, &total);
    if (count <= 0 || count >= pango_layout_get_line_count(layout)) return points(total);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int line = 1; line < count; ++line) pango_layout_iter_next_line(iter);
    int top = 0;
    int bottom = 0;
    pango_layout_iter_get_line_yrange(iter, &top, &bottom);
    pango_layout_iter_free(iter);
    return points(bottom);
}

// The fonts text is set in, one map per thread as pango asks: the one font file alone when
// it is installed, which spares reading the whole system's font configuration and keeps
// pictures alike everywhere; else the system's fonts.
PangoFontMap* fontMap() {
    thread_local PangoFontMap* map = [] {
        PangoFontMap* made = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        FcConfig* config = FcConfigCreate();
        if (made && config && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(kFontFile))) {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(made), config);
        }
        if (config) FcConfigDestroy(config);
        return made ? made : pango_cairo_font_map_get_default();
    }();
    return map;
}

}  // namespace

TextPainter::TextPainter(cairo_t* cr) : cr_(cr), context_(pango_font_map_create_context(fontMap())) {
    pango_cairo_update_context(cr, context_);
    // Unhinted outlines and metrics: text keeps its shape and width at every scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
}

TextPainter::~TextPainter() { g_object_unref(context_); }

void TextPainter::draw(const AttributedString& text, const Rect& box, const Font& font, const Color& color,
                       const TextLayout& layout) {
    if (text.empty() || box.isEmpty()) return;
    // Text from outside may not be valid UTF-8: it is drawn repaired and without its ranges,
    // whose offsets no longer hold.
    const bool valid = g_utf8_validate(text.string().data(), static_cast<gssize>(text.string().size()), nullptr);
    gchar* repaired = valid ? nullptr : g_utf8_make_valid(text.string().data(), static_cast<gssize>(text.string().size()));
    const std::string shown = valid ? text.string() : std::string(repaired);
    g_free(repaired);

    pango_cairo_update_context(cr_, context_);
    PangoLayout* pango = pango_layout_new(context_);
    pango_layout_set_text(pango, shown.data(), static_cast<int>(shown.size()));
    PangoFontDescription* description = describe(font);
    pango_layout_set_font_description(pango, description);
    pango_font_description_free(description);
    if (valid) {
        PangoAttrList* attributes = attributesOf(text);
        pango_layout_set_attributes(pango, attributes);
        pango_attr_list_unref(attributes);
        pango_layout_set_spacing(pango, pangoUnits(text.attributesAt(0).lineSpacing.value_or(0)));
    }

    // One line that the font sets a little wider than layout measured is narrowed to fit
    // rather than cut: frames come from the deterministic measurer, whose Latin letters and
    // digits are narrower than the font's. A clipped line is not wrapped either.
    int natural = 0;
    pango_layout_get_size(pango, &natural, nullptr);
    const bool slightlyTooWide = points(natural) > box.width() && points(natural) <= box.width() * kMostNarrowing;
    const double narrowing = layout.numberOfLines == 1 && slightlyTooWide ? box.width() / points(natural) : 1;
    const bool unwrapped = layout.numberOfLines == 1 && (layout.lineBreakMode == LineBreakMode::Clip || narrowing < 1);
    const PangoEllipsizeMode ellipsis = ellipsisOf(layout.lineBreakMode);
    if (!unwrapped) {
        pango_layout_set_width(pango, pangoUnits(box.width()));
        pango_layout_set_wrap(pango, layout.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(pango, alignmentOf(layout.alignment));
        pango_layout_set_justify(pango, layout.alignment == TextAlignment::Justified);
        pango_layout_set_ellipsize(pango, ellipsis);
        // Truncation cuts the last line that the limit (or, without one, the box) allows.
        if (ellipsis != PANGO_ELLIPSIZE_NONE) {
            pango_layout_set_height(pango, layout.numberOfLines > 0 ? -layout.numberOfLines : pangoUnits(box.height()));
        }
    }

    const double height = std::min(heightOfLines(pango, layout.numberOfLines), box.height());
    double x = box.x();
    if (unwrapped) {
        // Placed by its alignment here, as pango aligns only within a width.
        const double spare = box.width() - points(natural) * narrowing;
        if (layout.alignment == TextAlignment::Center) x += spare / 2;
        if (layout.alignment == TextAlignment::Right) x += spare;
    }
    const double y = layout.centredVertically ? box.y() + (box.height() - height) / 2 : box.y();

    cairo_save(cr_);
    rectPath(cr_, {box.x(), y, box.width(), std::min(height, box.maxY() - y)});
    cairo_clip(cr_);
    setColor(cr_, color);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, narrowing, 1);
    cairo_move_to(cr_, 0, 0);
    pango_cairo_show_layout(cr_, pango);
    cairo_restore(cr_);
    g_object_unref(pango);
}

}  // namespace ui::render
