#pragma once

#include "platform/ui/View.h"

// The root view of a tab page of the home: it places itself between the home's top bars and
// its tab bar whatever frame it is given, keeping only the given width.
class KMContentView : public ui::View {
public:
    static constexpr double kTopBarsHeight = 64;        // status bar and navigation bar
    static constexpr double kOldSystemTopHeight = 44;   // before system 7, under the status bar
    static constexpr double kTabBarHeight = 49;

    void setFrame(const ui::Rect& frame) override;

protected:
    KMContentView() = default;
    explicit KMContentView(const ui::Rect& frame) : View(frame) {}
    void init() override;
};
