/*
 * Builds the crop screen in code: the cropper view fills the root view and the two buttons sit
 * side by side near the bottom, each wired to the screen through KMKit::weakCallback. Both buttons
 * end in finish, which answers the handler once and pops the screen.
 */
#include "KMUIKit/AGViewController.h"

#include <cmath>

#include "KMUIKit/WeakSelf.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr double kButtonHeight = 40;
constexpr double kButtonsFromBottom = 70;
constexpr double kCropSideMargin = 20;
constexpr double kCropButtonCornerRadius = 5;
const ui::Color kConfirmColor = ui::Color::rgba(0.031, 0.784, 0.58);

std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const char* title, const ui::Color& background,
                                       ui::Autoresizing mask) {
    // Shared styling for both buttons; only frame, title, background and resizing differ.
    auto button = ui::make<ui::Button>(frame);
    button->setBackgroundColor(background);
    button->layer.cornerRadius = kCropButtonCornerRadius;
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->autoresizingMask = mask;
    return button;
}
}  // namespace

std::shared_ptr<AGViewController> AGViewController::create(ui::ImagePtr image) {
    auto screen = ui::make<AGViewController>();
    screen->orgImage = std::move(image);
    return screen;
}

void AGViewController::viewDidLoad() {
    using ui::Autoresizing;
    auto root = view();
    root->autoresizesSubviews = true;
    root->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    setTitle("照片");

    const ui::Rect own = root->bounds();
    // The cropper takes the full bounds and stretches with the root view, so the buttons added
    // after it are drawn over it.
    simpleImageEditorView = ImageCropperView::create(own);
    simpleImageEditorView->setImage(orgImage);
    simpleImageEditorView->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    root->addSubview(simpleImageEditorView);

    const double y = own.height() - kButtonsFromBottom;
    // Two equal buttons with three margins: on a 375-wide view, (375 − 60) / 2 = 157.5 is
    // truncated to 157, so "取消" spans 20 to 177 and "确定" starts at 157 + 40 = 197.
    const double width = std::trunc((own.width() - 3 * kCropSideMargin) / 2);
    auto cancelButton = makeButton({kCropSideMargin, y, width, kButtonHeight}, "取消", ui::Color::redColor(),
                                   Autoresizing::FlexibleWidth | Autoresizing::FlexibleRightMargin |
                                       Autoresizing::FlexibleTopMargin);
    cancelButton->addTarget(ui::ControlEvent::TouchUpInside,
                            KMKit::weakCallback(this, [](AGViewController& self) { self.cancel(); }));
    root->addSubview(cancelButton);

    auto confirmButton = makeButton({width + 2 * kCropSideMargin, y, width, kButtonHeight}, "确定", kConfirmColor,
                                    Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleWidth |
                                        Autoresizing::FlexibleTopMargin);
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside,
                             KMKit::weakCallback(this, [](AGViewController& self) { self.confirm(); }));
    root->addSubview(confirmButton);
}

void AGViewController::confirm() {
    // Called first, so that croppedImage is read only after the cropper has finished.
    simpleImageEditorView->finishCropping();
    finish(simpleImageEditorView->croppedImage);
}

void AGViewController::cancel() { finish(nullptr); }

void AGViewController::finish(ui::ImagePtr image) {
    // A second press while the screen slides away must not answer again.
    if (auto answer = std::exchange(handler, nullptr)) answer(std::move(image));
    // The pop runs on every call, even when the handler was already taken.
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
