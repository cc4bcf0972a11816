#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises a number of taps made with a number of fingers; tells its handlers once (Ended).
class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(std::function<void()> handler = {});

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
