#pragma once

#include <string>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

namespace ui {

enum class LineCap { Butt, Round, Square };

// How a block of text sits in its box: alignment, how many lines it may take (0: as many as
// the box holds), what happens to text that does not fit, and whether the block is centred
// vertically (else it starts at the top of the box).
struct TextLayout {
    TextAlignment alignment = TextAlignment::Left;
    int numberOfLines = 0;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    bool centredVertically = false;
};

// One recorded drawing operation. Only the fields its kind uses are meaningful.
struct CanvasOp {
    enum class Kind {
        FillRect, StrokeRect, ClearRect, FillEllipse, StrokeEllipse,
        StrokeArc, FillSector, StrokeLine, Text, ClipRect, ClipSector, SaveState, RestoreState
    };
    Kind kind = Kind::FillRect;
    Rect rect;                  // rectangles, ellipses' bounding boxes, text boxes, rectangle clips
    Point center;               // arcs and sectors
    double radius = 0;
    double startAngle = 0;      // radians; 0 points right, π/2 down
    double endAngle = 0;
    bool clockwise = false;
    Point from, to;             // lines
    Color color;                // the fill colour for fills and text, the stroke colour for strokes
    double lineWidth = 1;
    LineCap lineCap = LineCap::Butt;
    std::string text;           // text: the plain string of attributedText
    AttributedString attributedText;
    Font font;                  // text: for ranges without a font of their own (colour: `color`)
    TextLayout textLayout;
};

// A drawing surface that records what is drawn instead of rasterising it, so tests can read
// the drawing of a view. Colours carry their own alpha. Clips stay until the state saved before
// them is restored.
class Canvas {
public:
    explicit Canvas(Rect bounds = {}) : bounds_(bounds) {}

    const Rect& bounds() const { return bounds_; }   // the rectangle being drawn (the view's bounds)

    void setFillColor(const Color& color) { fill_ = color; }
    void setStrokeColor(const Color& color) { stroke_ = color; }
    void setLineWidth(double width) { lineWidth_ = width; }
    void setLineCap(LineCap cap) { lineCap_ = cap; }
    const Color& fillColor() const { return fill_; }
    const Color& strokeColor() const { return stroke_; }
    double lineWidth() const { return lineWidth_; }
    LineCap lineCap() const { return lineCap_; }

    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void clearRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);
    void strokeArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    // The pie slice from the centre along the arc and back.
    void fillSector(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void strokeLine(Point from, Point to);
    // Text inside the box, wrapped at its width from the top, clipped to it.
    void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                  TextAlignment alignment = TextAlignment::Left);
    // Attributed text inside the box, clipped to it; ranges without a font or colour use the
    // given ones.
    void drawText(const AttributedString& text, const Rect& rect, const Font& font, const Color& color,
                  const TextLayout& layout);
    void clipToRect(const Rect& rect);
    void clipToSector(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void saveState();
    void restoreState();   // also restores colours, line width and cap

    const std::vector<CanvasOp>& ops() const { return ops_; }

private:
    struct State {
        Color fill;
        Color stroke;
        double lineWidth;
        LineCap lineCap;
    };
    CanvasOp make(CanvasOp::Kind kind, const Color& color) const;
    // Records an operation on a rectangle (or the ellipse inside it), or on an arc of a circle.
    void addRectOp(CanvasOp::Kind kind, const Color& color, const Rect& rect);
    void addSectorOp(CanvasOp::Kind kind, const Color& color, Point center, double radius, double startAngle,
                     double endAngle, bool clockwise);

    Rect bounds_;
    Color fill_ = Color::blackColor();
    Color stroke_ = Color::blackColor();
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::Butt;
    std::vector<State> saved_;
    std::vector<CanvasOp> ops_;
};

}  // namespace ui
