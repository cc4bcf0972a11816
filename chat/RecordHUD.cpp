/*
 * Shows the recording overlay in a window of its own and fades it in and out. show builds a new
 * level picture, reuses the two labels and resets their texts. dismiss fades to zero; only if
 * nothing has brought the alpha back does it remove the content and window and return the key
 * window. The static setters reach the shared instance's current elements.
 */
#include "chat/RecordHUD.h"

#include "platform/base/SharedInstance.h"
#include "platform/base/SharedValue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

constexpr ui::Size kPictureSize{154, 180};
constexpr double kPictureCornerRadius = 10;
constexpr ui::Size kLabelSize{150, 40};
// The labels lie over the picture: the title spans 45 to 85 below the centre, inside the picture's
// half height of 90, while the time label's top sits 7 points above the picture's.
constexpr double kTitleBelowPicture = 65;   // between the centres
constexpr double kTimeAbovePicture = 77;
constexpr const char* kFirstPicture = "mic_0.png";
constexpr const char* kFirstTitle = "离开按钮取消录音";
constexpr const char* kFirstTime = "录音: 0\"";

// The overlay's window is kept here, as the application keeps its windows: the window holds
// the overlay, so the overlay cannot hold it back.
std::shared_ptr<ui::Window>& overlayWindowSlot() {
    static base::SharedValue<std::shared_ptr<ui::Window>> window;
    return *window;
}

}  // namespace

std::shared_ptr<ui::Window> RecordHUD::overlayWindow() const { return overlayWindowSlot(); }

std::shared_ptr<RecordHUD> RecordHUD::shared() {
    static base::SharedInstance<RecordHUD> instance(
        [] { return ui::make<RecordHUD>(ui::Application::shared().mainScreenBounds); });
    return instance.get();
}

void RecordHUD::show() { shared()->showOverlay(); }
void RecordHUD::dismiss() { shared()->dismissOverlay(); }

// After a dismiss the labels remain with empty text, so these setters still change them, but the
// picture is gone and setImage does nothing until the next show.
void RecordHUD::setTitle(const std::string& text) {
    if (auto label = shared()->titleLabel_) label->setText(text);
}

void RecordHUD::setTimeTitle(const std::string& text) {
    if (auto label = shared()->timeLabel_) label->setText(text);
}

void RecordHUD::setImage(const std::string& name) {
    if (auto picture = shared()->imgView_) picture->image = ui::Image::named(name);
}

void RecordHUD::init() {
    View::init();
    // Half-transparent black dims the application under the overlay.
    setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
}

std::shared_ptr<ui::Label> RecordHUD::makeLabel(double fontSize) {
    auto label = ui::make<ui::Label>(ui::Rect{{0, 0}, kLabelSize});
    label->setBackgroundColor(ui::Color::clearColor());
    label->textAlignment = ui::TextAlignment::Center;
    label->font = ui::Font::boldSystem(fontSize);
    label->textColor = ui::Color::whiteColor();
    return label;
}

void RecordHUD::showOverlay() {
    // A window is made only when the overlay is not already in one, so a show during a fade-out
    // keeps the existing window.
    if (!superview()) {
        auto& window = overlayWindowSlot();
        window = ui::make<ui::Window>();
        window->setFrame(ui::Application::shared().mainScreenBounds);
        window->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
        window->userInteractionEnabled = false;
        window->addSubview(shared_from_this());
        window->makeKeyAndVisible();
    }
    if (imgView_) imgView_->removeFromSuperview();   // a show before the last fade ended
    const ui::Point centre = ui::Application::shared().mainScreenBounds.center();
    // The picture is rebuilt on every show, starting from the first level image.
    imgView_ = ui::make<ui::ImageView>(ui::Image::named(kFirstPicture));
    imgView_->setFrame({{0, 0}, kPictureSize});
    imgView_->setCenter(centre);
    imgView_->layer.cornerRadius = kPictureCornerRadius;
    imgView_->setClipsToBounds(true);

    if (!titleLabel_) titleLabel_ = makeLabel(15);
    titleLabel_->setCenter({centre.x, centre.y + kTitleBelowPicture});
    titleLabel_->setText(kFirstTitle);
    if (!timeLabel_) timeLabel_ = makeLabel(14);
    timeLabel_->setCenter({centre.x, centre.y - kTimeAbovePicture});
    timeLabel_->setText(kFirstTime);

    addSubview(imgView_);
    addSubview(titleLabel_);
    addSubview(timeLabel_);
    // Beginning from the current state lets a show during a fade-out turn back from the alpha
    // already reached.
    ui::View::animate(kFadeSeconds, 0, ui::AnimationOptions::AllowUserInteraction | ui::AnimationOptions::BeginFromCurrentState,
                      [this] { setAlpha(1); });
}

void RecordHUD::dismissOverlay() {
    ui::View::animate(kFadeSeconds, [this] { setAlpha(0); },
                      [weak = std::weak_ptr<RecordHUD>(std::static_pointer_cast<RecordHUD>(shared_from_this()))](bool) {
                          auto self = weak.lock();
                          // A show during the fade has brought the overlay back: it stays.
                          if (!self || self->alpha() > 0) return;
                          self->removeContent();
                      });
}

void RecordHUD::removeContent() {
    if (imgView_) imgView_->removeFromSuperview();
    imgView_.reset();
    // The labels are only detached and emptied, so the next show reuses them.
    for (const auto& label : {titleLabel_, timeLabel_}) {
        if (!label) continue;
        label->removeFromSuperview();
        label->setText("");
    }
    removeFromSuperview();
    // The window is hidden and the slot is let go, so a later show makes a fresh window.
    if (auto& window = overlayWindowSlot()) {
        window->hidden = true;
        window.reset();
    }
    // The key window goes back to the topmost window of the normal level.
    const auto windows = ui::Application::shared().windows();
    // Windows at other levels are skipped; with none at the normal level the key window stays as
    // it is.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if ((*it)->windowLevel == ui::Window::kLevelNormal) {
            (*it)->makeKeyWindow();
            break;
        }
    }
}
