#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMSlideBarDelegate.h"
#include "KMUIKit/KMSlideItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class KMVisibleVAModel;

namespace ui {
class GestureRecognizer;
}

// The home map's service slider: the plain wash and then one stop per added service of the
// current city, in equal slots along a thin track. A knob marks the chosen stop; the user taps
// a stop or drags the knob. The delegate hears each newly chosen index; a new set of stops
// always reports its default, even when the index is the one reported before.
class KMSlideBar : public ui::View {
public:
    // Knob pictures by the service's picture tag; unknown tags take "other".
    struct IconSet {
        const char* tag;
        const char* off;   // the stop's image
        const char* on;    // the stop's highlighted image
    };
    static const std::vector<IconSet> loadedImageArray;

    static constexpr double kKnobY = 22;
    static constexpr double kMoveDuration = 0.3;
    static constexpr int kTapTolerance = 39;    // points from a slot's centre
    static constexpr int kGrabDistance = 30;    // points from the knob's slot centre

    static std::shared_ptr<KMSlideBar> create(const ui::Rect& frame);

    // Rebuilds the stops from a pre-order answer's services when the city is another than the
    // last one's; an empty list hides the bar and leaves the plain wash alone, chosen.
    void updateWithVisibleVA(const std::vector<std::shared_ptr<KMVisibleVAModel>>& visibleVAs, std::int64_t defaultVA,
                             const std::optional<std::string>& city);
    // The chosen stop; nullptr while none is chosen.
    std::shared_ptr<KMSlideItem> selectionItem() const;
    std::int64_t selectionIndex() const { return selectionIndex_; }
    // Chooses a stop and moves the knob there; out-of-range and unchanged indexes do nothing.
    void setSelectionIndex(std::int64_t index);
    const std::vector<std::shared_ptr<KMSlideItem>>& slideItems() const { return slideItems_; }
    void setSlideItems(std::vector<std::shared_ptr<KMSlideItem>> items, int defaultIndex = 0);

    std::int64_t prevSelectedIndex() const { return prevSelectedIndex_; }
    int perItemWidth() const { return perItemWidth_; }
    bool startPan() const { return startPan_; }
    const std::optional<std::string>& cityName() const { return cityName_; }

    std::weak_ptr<KMSlideBarDelegate> delegate;
    std::shared_ptr<ui::ImageView> slideImageView;   // the knob
    ui::Color slideBgColor = ui::Color::rgba(0.933, 0.933, 0.933);
    ui::Color slideBorderColor = ui::Color::rgba(0.757, 0.757, 0.757);
    ui::Color normalTextColor = ui::Color::grayColor();
    ui::Color selectedColor;
    ui::Font textFont = ui::Font::system(13);

    void drawRect(ui::Canvas& canvas) override;

protected:
    explicit KMSlideBar(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;

private:
    void tapped(ui::GestureRecognizer& recognizer);
    void panned(ui::GestureRecognizer& recognizer);
    double slotCentre(std::int64_t index) const;

    std::vector<std::shared_ptr<KMSlideItem>> slideItems_;
    std::int64_t selectionIndex_ = -1;
    std::int64_t prevSelectedIndex_ = -1;
    int perItemWidth_ = 0;
    bool startPan_ = false;
    std::optional<std::string> cityName_;
};
