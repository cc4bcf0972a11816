#pragma once

#include <memory>
#include <string>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

enum class ProgressIndicatorMode { Indeterminate, Text };
enum class ProgressIndicatorAnimation { Fade, Zoom };

// The busy / notice box ("HUD") over a host view. Once in its host it covers the host's
// bounds and draws a dark rounded box in the middle, sized to its content: a spinner above
// the label (indeterminate) or the label alone (text). While shown and modal it takes every
// tap on the host and does nothing with it. Showing and hiding fade (or zoom: in from 1.5
// times, out to half size) over kAnimationDuration on the clock; a hidden indicator leaves its
// host when removeFromSuperViewOnHide is set.
class ProgressIndicator : public View {
public:
    static constexpr double kAnimationDuration = 0.3;

    static std::shared_ptr<ProgressIndicator> create(const Rect& frame);
    // Makes one over the host, adds it as the host's last subview and shows it.
    static std::shared_ptr<ProgressIndicator> showAddedTo(View& host, bool animated);
    // The indicator most recently added to the host, if any.
    static std::shared_ptr<ProgressIndicator> indicatorForView(const View& host);

    ProgressIndicatorMode mode() const { return mode_; }
    void setMode(ProgressIndicatorMode mode);
    const std::string& labelText() const { return label_->text(); }
    void setLabelText(std::string text);
    const Font& labelFont() const { return label_->font; }
    void setLabelFont(const Font& font);

    double margin = 20;   // around the content inside the box
    double opacity = 0.8;  // of the box's black
    ProgressIndicatorAnimation animationType = ProgressIndicatorAnimation::Fade;
    bool removeFromSuperViewOnHide = true;
    bool isModal() const { return userInteractionEnabled; }
    void setModal(bool modal) { userInteractionEnabled = modal; }

    void show(bool animated);
    void hide(bool animated);
    // Hides after the delay on the clock (unless the indicator has gone by then).
    void hide(bool animated, double afterDelay);
    bool isShown() const { return shown_; }

    std::shared_ptr<Label> label() const { return label_; }
    std::shared_ptr<ActivityIndicator> activityIndicator() const { return spinner_; }
    // The drawn box, in the indicator's coordinates.
    Rect boxFrame() const { return box_; }

    void layoutSubviews() override;
    void drawRect(Canvas& canvas) override;
    std::string describe() const override;

protected:
    ProgressIndicator() = default;
    explicit ProgressIndicator(const Rect& frame) : View(frame) {}
    void init() override;

private:
    void coverHost();
    void finishHiding();

    ProgressIndicatorMode mode_ = ProgressIndicatorMode::Indeterminate;
    std::shared_ptr<Label> label_;
    std::shared_ptr<ActivityIndicator> spinner_;
    Rect box_;
    bool shown_ = false;
};

}  // namespace ui
