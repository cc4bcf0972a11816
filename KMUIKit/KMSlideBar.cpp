/*
 * Draws the service slider and drives its knob. updateWithVisibleVA turns a city's services into
 * items after the plain-wash item, and setSlideItems splits the bounds' width into equal slots and
 * picks the default stop. setSelectionIndex is the one path to a new choice: it animates the knob
 * to the slot centre, swaps in the chosen item's pictures when the move ends, and tells the weak
 * delegate. Taps and pans reach it from the touch position, and drawRect paints the track, one dot
 * per slot and the labels, with the chosen label in selectedColor.
 */
#include "KMUIKit/KMSlideBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KMKit/KMVisibleVAModel.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kWashName = "洗车";
constexpr const char* kWashDesc = "我要洗车";

std::shared_ptr<KMSlideItem> makeItem(std::int64_t vaId, std::string name, std::string desc,
                                      const KMSlideBar::IconSet& icons) {
    auto item = KMSlideItem::create();
    item->vaId = vaId;
    item->name = std::move(name);
    item->desc = std::move(desc);
    item->image = ui::Image::named(icons.off);
    item->highlightedImage = ui::Image::named(icons.on);
    return item;
}

// Compares the tag with each row in order. No tag, or a tag that is not in the table, falls to the
// last row.
const KMSlideBar::IconSet& iconsFor(const std::optional<std::string>& tag) {
    const auto& table = KMSlideBar::loadedImageArray;
    for (const auto& icons : table)
        if (tag && *tag == icons.tag) return icons;
    return table.back();   // "other"
}

}  // namespace

const std::vector<KMSlideBar::IconSet> KMSlideBar::loadedImageArray = {
    {"wash", "SlideWashIconOff", "SlideWashIconOn"},
    {"wax", "SlideWaxesIconOff", "SlideWaxesIconOn"},
    {"glass", "SlideGlassIconOff", "SlideGlassIconOn"},
    {"shellac", "SlideShellacIconOff", "SlideShellacIconOn"},
    {"deepclean", "SlideDeepCleanIconOff", "SlideDeepCleanIconOn"},
    {"reserve", "ReserveIconOff", "ReserveIconOn"},
    {"other", "SlideOtherIconOff", "SlideOtherIconOn"},
};

std::shared_ptr<KMSlideBar> KMSlideBar::create(const ui::Rect& frame) { return ui::make<KMSlideBar>(frame); }

void KMSlideBar::init() {
    ui::View::init();
    setBackgroundColor(ui::Color::whiteColor());
    selectedColor = KMKit::mainColor();

    slideImageView = ui::make<ui::ImageView>(ui::Image::named(loadedImageArray.front().off));
    slideImageView->setBackgroundColor(ui::Color::clearColor());
    slideImageView->sizeToFit();
    addSubview(slideImageView);

    auto tap = ui::TapGestureRecognizer::create();
    tap->numberOfTapsRequired = 1;
    tap->numberOfTouchesRequired = 1;
    tap->addTarget(KMKit::weakCallback(this, [](KMSlideBar& self, ui::GestureRecognizer& r) { self.tapped(r); }));
    ui::addGestureRecognizer(*this, tap);

    auto pan = ui::PanGestureRecognizer::create();
    pan->maximumNumberOfTouches = 1;
    pan->addTarget(KMKit::weakCallback(this, [](KMSlideBar& self, ui::GestureRecognizer& r) { self.panned(r); }));
    ui::addGestureRecognizer(*this, pan);
}

void KMSlideBar::updateWithVisibleVA(const std::vector<std::shared_ptr<KMVisibleVAModel>>& visibleVAs,
                                     std::int64_t defaultVA, const std::optional<std::string>& city) {
    // No city, or the same city as last time, leaves the stops untouched, so a repeated answer
    // keeps the user's choice.
    if (!city || city == cityName_) return;
    cityName_ = city;

    // The plain wash is always index 0, with vaId -1 and the first row's pictures.
    std::vector<std::shared_ptr<KMSlideItem>> items{makeItem(-1, kWashName, kWashDesc, loadedImageArray.front())};
    // Without services the bar goes away, and the plain wash becomes the only stop, so that
    // no service of the previous city stays chosen behind the hidden bar.
    hidden = visibleVAs.empty();
    int defaultIndex = 0;
    for (const auto& va : visibleVAs) {
        // Null entries are skipped, so the indexes count only real services.
        if (!va) continue;
        items.push_back(makeItem(va->vaId, va->name.value_or(""), va->btn_desc.value_or(""), iconsFor(va->pictag)));
        // If several services match defaultVA, the last one wins. With no match, the plain wash at
        // 0 stays the default.
        if (va->vaId == defaultVA) defaultIndex = static_cast<int>(items.size()) - 1;
    }
    setSlideItems(std::move(items), defaultIndex);
}

std::shared_ptr<KMSlideItem> KMSlideBar::selectionItem() const {
    if (selectionIndex_ < 0 || selectionIndex_ >= static_cast<std::int64_t>(slideItems_.size())) return nullptr;
    return slideItems_[static_cast<std::size_t>(selectionIndex_)];
}

void KMSlideBar::setSlideItems(std::vector<std::shared_ptr<KMSlideItem>> items, int defaultIndex) {
    const int width = static_cast<int>(bounds().width());
    // Uses integer division: a 320-point bar with 3 items gives 106-point slots and leaves 2
    // points unused at the right.
    perItemWidth_ = items.empty() ? 0 : width / static_cast<int>(items.size());
    slideItems_ = std::move(items);
    // Both indexes go back to -1 so that the default counts as a change and is reported, even when
    // it equals the earlier index.
    selectionIndex_ = -1;
    prevSelectedIndex_ = -1;
    setNeedsDisplay();
    setSelectionIndex(defaultIndex);
}

double KMSlideBar::slotCentre(std::int64_t index) const {
    // With 106-point slots, stop 2 has its centre at 212 + 53 = 265.
    return static_cast<double>(perItemWidth_) * static_cast<double>(index) + perItemWidth_ / 2.0;
}

void KMSlideBar::setSelectionIndex(std::int64_t index) {
    // The range check also rejects every index while there are no items, so no knob move or report
    // happens then.
    if (index < 0 || index == selectionIndex_ || index >= static_cast<std::int64_t>(slideItems_.size())) return;
    selectionIndex_ = index;
    const ui::Point knob{slotCentre(index), kKnobY};
    ui::View::animate(
        kMoveDuration, [knobView = slideImageView, knob] { knobView->setCenter(knob); },
        KMKit::weakCallback(this, [](KMSlideBar& self, bool) {
            // The pictures of the stop chosen now, which a later choice may have changed.
            if (const auto item = self.selectionItem()) {
                self.slideImageView->image = item->image;
                self.slideImageView->highlightedImage = item->highlightedImage;
            }
            self.setNeedsDisplay();
        }));
    // The delegate hears only an index that differs from the last one reported. prevSelectedIndex_
    // moves only when a delegate is there, so an index chosen without a delegate does not count as
    // reported.
    if (index == prevSelectedIndex_) return;
    if (const auto listener = delegate.lock()) {
        prevSelectedIndex_ = index;
        listener->onSelectionIndexChange(index);
    }
}

void KMSlideBar::tapped(ui::GestureRecognizer& recognizer) {
    const int w = perItemWidth_;
    if (w <= 0) return;
    const double x = recognizer.locationInView(this).x;
    // r is the tap's offset inside its slot, and only taps within kTapTolerance of the slot centre
    // count. With 106-point slots, a tap at x = 250 gives r = 38, which is 15 from the centre, and
    // picks index (250 - 38) / 106 = 2. A tap in the unused right edge yields an out-of-range
    // index that setSelectionIndex rejects.
    const int r = static_cast<int>(x) % w;
    if (std::abs(r - w / 2) > kTapTolerance) return;
    setSelectionIndex(static_cast<std::int64_t>((x - r) / w));
}

void KMSlideBar::panned(ui::GestureRecognizer& recognizer) {
    const int w = perItemWidth_;
    if (w <= 0) return;
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
    case ui::GestureState::Began: {
        const int x = static_cast<int>(pan.locationInView(this).x);
        const std::int64_t slotStart = static_cast<std::int64_t>(w) * selectionIndex_;
        // The drag moves the knob only if it starts within kGrabDistance of the chosen slot's
        // centre. The knob shows highlighted either way.
        startPan_ = std::abs(x - slotStart - w / 2) < kGrabDistance;
        slideImageView->highlighted = true;
        break;
    }
    case ui::GestureState::Changed: {
        if (!startPan_) break;
        const double moved = std::trunc(pan.translationInView(this).x);
        const double width = std::trunc(bounds().width());
        // The knob follows the finger from the chosen slot's centre and stays at least half a slot
        // from either edge of the bar.
        const double x = std::clamp(slotCentre(selectionIndex_) + moved, w / 2.0, width - w / 2.0);
        slideImageView->setCenter({x, slideImageView->center().y});
        break;
    }
    default:
        slideImageView->highlighted = false;
        // Ended, cancelled and failed pans all land here, including pans that never moved the
        // knob. Clearing the index makes setSelectionIndex snap the knob to a slot centre even
        // within the same slot; the slot is the knob's centre divided by the slot width, e.g. 180
        // / 106 gives 1.
        selectionIndex_ = -1;
        setSelectionIndex(static_cast<std::int64_t>(slideImageView->center().x / w));
        break;
    }
}

void KMSlideBar::drawRect(ui::Canvas& canvas) {
    canvas.setFillColor(backgroundColor());
    canvas.fillRect(bounds());
    if (slideItems_.empty()) return;

    const double w = perItemWidth_;
    const double width = std::trunc(bounds().width());
    const double height = std::trunc(bounds().height());
    // The track is 4 points tall at y = 20. It runs from 4 points right of half a slot to 4 points
    // left of half a slot from the right edge.
    const ui::Rect track{w / 2 + 4, 20, width - w - 8, 4};
    canvas.setFillColor(slideBgColor);
    canvas.setStrokeColor(slideBorderColor);
    canvas.fillRect(track);
    canvas.strokeRect(track);
    for (std::size_t i = 0; i < slideItems_.size(); ++i) {
        // Each 12-point dot is centred on its slot centre and spans y 16 to 28, across the
        // 20-to-24 track.
        const ui::Rect dot{w * static_cast<double>(i) + w / 2 - 6, 16, 12, 12};
        canvas.fillEllipse(dot);
        canvas.strokeEllipse(dot);
    }
    // Over the dots' outlines where they cross the track.
    canvas.fillRect(track);

    // The layout gives one centred, clipped line, so a long name stays inside its slot.
    const ui::TextLayout layout{ui::TextAlignment::Center, 1, ui::LineBreakMode::Clip, false};
    const auto label = [&](std::size_t i, const ui::Color& color) {
        canvas.drawText(ui::AttributedString(slideItems_[i]->name), {w * static_cast<double>(i), 42, w, height - 40},
                        textFont, color, layout);
    };
    for (std::size_t i = 0; i < slideItems_.size(); ++i) label(i, normalTextColor);
    // The chosen label is drawn a second time, in selectedColor, over its gray copy.
    if (selectionItem()) label(static_cast<std::size_t>(selectionIndex_), selectedColor);
}
