#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises a number of taps made with a number of fingers; tells its handlers once (Ended).
class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(std::function<void()> handler = {});

    // How long after a tap the next tap of a sequence may still come; a recogniser that waits
    // for a recogniser of more taps to fail recognises this long after its last tap.
    static constexpr double kMaximumTapInterval = 0.35;

    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;

    // As touches would: whether a sequence of this many taps is this recogniser's gesture, and
    // recognising it (after canBegin agreed).
    bool matchesTapCount(int taps) const { return taps == numberOfTapsRequired; }
    void recognize() { setState(GestureState::Ended); }

protected:
    TapGestureRecognizer() = default;
    bool acceptsTouchCount(int touches) const override { return touches == numberOfTouchesRequired; }
};

}  // namespace ui
