#pragma once

#include <memory>

#include "chat/LProgressAppearance.h"
#include "platform/ui/View.h"

// A small round progress indicator, drawn as a ring, a clipped pie or a filled pie, with an
// optional percentage text. Changing the progress or the appearance redraws it.
class LProgressView : public ui::View {
public:
    static constexpr double kDefaultSide = 40;

    float progress() const { return progress_; }
    void setProgress(float progress);

    // Its own appearance, or the shared one when it has none.
    std::shared_ptr<LProgressAppearance> progressAppearance() const;
    void setProgressAppearance(std::shared_ptr<LProgressAppearance> appearance);

    void drawRect(ui::Canvas& canvas) override;

protected:
    LProgressView() : LProgressView(ui::Rect{0, 0, kDefaultSide, kDefaultSide}) {}
    explicit LProgressView(const ui::Rect& frame);

private:
    void drawRing(ui::Canvas& canvas, const LProgressAppearance& appearance) const;
    void drawClippedPie(ui::Canvas& canvas, const LProgressAppearance& appearance) const;
    void drawFilledPie(ui::Canvas& canvas, const LProgressAppearance& appearance) const;
    void drawPercentage(ui::Canvas& canvas, const LProgressAppearance& appearance) const;
    double endAngle() const;

    float progress_ = 0;
    std::shared_ptr<LProgressAppearance> appearance_;
};
