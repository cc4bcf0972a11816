/*
 * Builds and runs the chat input bar. init lays out the typing/talking switch and the camera
 * button, and places the hold-to-talk button and the text input in the same frame; only one of the
 * two is visible, and inputSelectEvent swaps them. A Send key press sends the trimmed text through
 * the delegate. Every text change resizes the input and moves the bar's top so its bottom edge
 * stays in place, then reports the new height.
 */
#include "chat/KMMessageInputBar.h"

#include <algorithm>

#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "platform/base/Text.h"
#include "platform/ui/Image.h"

namespace {

constexpr double kSideButtonHeight = 30;   // at most; less in a lower bar
constexpr double kFontSize = 16;
constexpr const char* kVoiceHint = "上滑取消录音";

}  // namespace

std::shared_ptr<KMMessageInputBar> KMMessageInputBar::create(const ui::Rect& frame) {
    return ui::make<KMMessageInputBar>(frame);
}

void KMMessageInputBar::init() {
    View::init();
    const double width = bounds().width();
    const double height = bounds().height();
    // Side buttons are at most 30 points high and centred vertically; in a 50-point bar they sit
    // 10 points from the top.
    const double buttonHeight = std::min(height, kSideButtonHeight);
    const double buttonTop = (height - buttonHeight) / 2;
    const ui::Rect inputFrame{kSideButtonWidth, kTextMargin, width - 2 * kSideButtonWidth, height - 2 * kTextMargin};
    // The button closures hold the bar weakly and do nothing once it is gone.
    auto weak = std::weak_ptr<KMMessageInputBar>(std::static_pointer_cast<KMMessageInputBar>(shared_from_this()));

    inputSelectButton = ui::make<ui::Button>(ui::Rect{0, buttonTop, kSideButtonWidth, buttonHeight});
    inputSelectButton->setImage(ui::Image::named("IconVoiceBotton"));
    inputSelectButton->addTarget(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->inputSelectEvent();
    });
    addSubview(inputSelectButton);

    picSelectButton = ui::make<ui::Button>(ui::Rect{width - kSideButtonWidth, buttonTop, kSideButtonWidth, buttonHeight});
    picSelectButton->setImage(ui::Image::named("IconCamera"));
    picSelectButton->addTarget(ui::ControlEvent::TouchUpInside, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate.lock()) d->onTakePhotoEvent();
    });
    addSubview(picSelectButton);

    voiceButton = ui::make<D3RecordButton>(inputFrame);
    voiceButton->initRecord(weak, kMaxRecordSeconds, kVoiceHint);
    voiceButton->setTitle("按住录音");
    voiceButton->setTitle("松开发送", ui::ControlState::Highlighted);
    voiceButton->setTitleFont(KMKit::normalFontWithSize(kFontSize));
    KMUIIKit::addWhiteBgEffect(*voiceButton);
    // Typing is the starting mode: the talk button starts hidden and the switch shows the voice
    // icon.
    voiceButton->hidden = true;
    addSubview(voiceButton);

    textView = ui::make<ui::TextView>(inputFrame);
    textView->delegate = weak.lock();
    textView->font = KMKit::normalFontWithSize(kFontSize);
    if (VersionCompare::isAboveVersion("7.0.0")) textView->placeholder = "输入聊天内容";
    textView->returnKeyType = ui::ReturnKeyType::Send;
    textView->enablesReturnKeyAutomatically = true;
    addSubview(textView);

    setBackgroundColor(ui::Color::whiteColor());
}

void KMMessageInputBar::inputSelectEvent() {
    if (textView->hidden) {
        voiceButton->hidden = true;
        textView->hidden = false;
        inputSelectButton->setImage(ui::Image::named("IconVoiceBotton"));
        textView->becomeFirstResponder();
    } else {
        textView->resignFirstResponder();
        textView->hidden = true;
        inputSelectButton->setImage(ui::Image::named("IconKeyboard"));
        voiceButton->hidden = false;
    }
}

bool KMMessageInputBar::shouldChangeTextInRange(ui::TextView& view, ui::TextRange, const std::string& text) {
    // Only a lone newline, which the Send return key inserts, triggers a send; any other edit goes
    // through.
    if (text != "\n") return true;
    onSendMessageAction();
    // Returning false keeps the newline out of the text, and focus stays on the input for the next
    // message.
    view.becomeFirstResponder();
    return false;
}

void KMMessageInputBar::onSendMessageAction() {
    const std::string text = base::text::trim(textView->text());
    // Blank or whitespace-only text sends nothing, and the input is cleared only when the delegate
    // accepts the text.
    if (!text.empty()) {
        if (auto d = delegate.lock(); d && d->onSendMessageEvent(text)) textView->setText("");
    }
    // The height is recomputed in both cases, which shrinks the input back after a clear.
    textViewDidChange(*textView);
}

void KMMessageInputBar::textViewDidChange(ui::TextView& view) {
    const double fitted = view.sizeThatFits({view.bounds().width(), kTextMeasureHeight}).height;
    // For example, a fitted height of 150 is clamped to 100, giving a bar of 116; a single line
    // measuring under 34 gives 34 and a bar of 50.
    const double inputHeight = std::clamp(fitted, kTextMinHeight, kTextMaxHeight);
    const double growth = inputHeight - view.frame().height();
    ui::Rect input = view.frame();
    input.size.height = inputHeight;
    view.setFrame(input);
    ui::Rect bar = frame();
    // Moving the origin up by the growth keeps the bar's bottom edge where it was.
    bar.origin.y -= growth;
    bar.size.height = inputHeight + 2 * kTextMargin;
    setFrame(bar);
    if (auto d = delegate.lock()) d->onHeightChange(bar.height());
}

void KMMessageInputBar::endRecord(const base::data::Bytes& wav, float seconds) {
    // Seconds are truncated; for example, 2.9 gives a duration of 2.
    if (auto d = delegate.lock()) d->onSendVoiceMessageEvent(wav, static_cast<int>(seconds));
}
