#pragma once

#include <memory>
#include <string>

#include "chat/D3RecordButton.h"
#include "platform/base/Data.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

// What the chat's input bar hands to the chat screen.
class KMMessageInputBarProtocol {
public:
    virtual ~KMMessageInputBarProtocol() = default;
    // True when the text was accepted (the input is then cleared).
    virtual bool onSendMessageEvent(const std::string& text) = 0;
    virtual bool onSendVoiceMessageEvent(const base::data::Bytes& wav, int duration) = 0;
    virtual void onTakePhotoEvent() = 0;
    virtual void onHeightChange(double height) = 0;
};

// The strip at the bottom of the chat: a switch between typing and talking, a growing text
// input whose Send key sends, the hold-to-talk button in its place while talking, and a camera
// button. It grows upwards with its text, from 50 to at most 116 points.
class KMMessageInputBar : public ui::View, public ui::TextViewDelegate, public D3RecordDelegate {
public:
    static constexpr double kTextMinHeight = 34;
    static constexpr double kTextMaxHeight = 100;
    static constexpr double kTextMeasureHeight = 400;
    static constexpr double kTextMargin = 8;   // above and below the text input
    static constexpr double kSideButtonWidth = 50;
    static constexpr std::int32_t kMaxRecordSeconds = 60;

    static std::shared_ptr<KMMessageInputBar> create(const ui::Rect& frame);

    void inputSelectEvent();
    void onSendMessageAction();

    void textViewDidChange(ui::TextView& textView) override;
    bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& text) override;
    void endRecord(const base::data::Bytes& wav, float seconds) override;

    std::shared_ptr<ui::Button> inputSelectButton;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<D3RecordButton> voiceButton;
    std::shared_ptr<ui::Button> picSelectButton;
    std::weak_ptr<KMMessageInputBarProtocol> delegate;

protected:
    using ui::View::View;
    void init() override;
};
