#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {
class ImageView;
class Label;
class Window;
}  // namespace ui

// The full-screen overlay shown while a voice message is recorded: a microphone level picture,
// a hint and the elapsed seconds, in a window of its own above the application that takes no
// touches. One shared instance; the class operations act on it.
class RecordHUD : public ui::View {
public:
    static constexpr double kFadeSeconds = 0.3;

    static std::shared_ptr<RecordHUD> shared();
    static void show();
    static void dismiss();
    // These three do nothing while the overlay has no such element.
    static void setTitle(const std::string& text);
    static void setTimeTitle(const std::string& text);
    static void setImage(const std::string& name);

    std::shared_ptr<ui::ImageView> imgView() const { return imgView_; }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    // The overlay's own window while it is shown.
    std::shared_ptr<ui::Window> overlayWindow() const;

protected:
    using ui::View::View;
    void init() override;

private:
    void showOverlay();
    void dismissOverlay();
    void removeContent();
    static std::shared_ptr<ui::Label> makeLabel(double fontSize);

    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
};
