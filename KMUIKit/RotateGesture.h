#pragma once

#include "platform/ui/RotationGestureRecognizer.h"

// The photo viewer's two-finger turn: no other recogniser can keep it from recognising, and
// it may keep the others from it.
class RotateGesture : public ui::RotationGestureRecognizer {
public:
    static std::shared_ptr<RotateGesture> create(std::function<void(ui::GestureRecognizer&)> handler);

    bool canPreventGestureRecognizer(const ui::GestureRecognizer& /*other*/) const override { return true; }
    bool canBePreventedByGestureRecognizer(const ui::GestureRecognizer& /*other*/) const override { return false; }

protected:
    RotateGesture() = default;
};
