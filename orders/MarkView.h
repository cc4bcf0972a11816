#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

// The numbered green circle at the left of a state row of the order detail, with the line that
// joins it to the state above (top) and to the state below (bottom). Drawn by itself; any
// change of number or lines draws it again, so a reused row never keeps an old mark.
class MarkView : public ui::View {
public:
    static constexpr double kCircleDiameter = 22;
    static constexpr double kLineWidth = 2;
    static constexpr double kFontSize = 12;

    static std::shared_ptr<MarkView> create(const ui::Rect& frame = {});

    // number = index + 1; a top line unless the index is 0; the bottom line as given.
    void updateWithNumber(long index, bool andHasBottom);

    const std::string& number() const { return number_; }
    bool hasTop() const { return hasTop_; }
    bool hasBottom() const { return hasBottom_; }
    void setNumber(std::string number);
    void setHasTop(bool hasTop);
    void setHasBottom(bool hasBottom);

    void drawRect(ui::Canvas& canvas) override;

protected:
    explicit MarkView(const ui::Rect& frame) : ui::View(frame) {}

private:
    std::string number_;
    bool hasTop_ = false;
    bool hasBottom_ = false;
};
