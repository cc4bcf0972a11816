#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "chat/Mp3Recorder.h"
#include "platform/base/Data.h"
#include "platform/ui/Button.h"

// What the hold-to-talk button tells its owner. Only endRecord must be implemented.
class D3RecordDelegate {
public:
    virtual ~D3RecordDelegate() = default;
    // A finished recording: the WAV file's bytes and its whole seconds.
    virtual void endRecord(const base::data::Bytes& wav, float seconds) = 0;
    virtual void recording(float /*seconds*/) {}
    virtual void dragExit() {}
    virtual void dragEnter() {}
};

// The hold-to-talk button: pressing starts a recording under the recording overlay, releasing
// on the button sends it, releasing outside (or a cancelled touch) discards it. The recording
// stops by itself at the limit, the finger still down.
class D3RecordButton : public ui::Button, public Mp3RecorderDelegate {
public:
    // Keeps the three and binds the touches to starting, stopping and cancelling.
    void initRecord(std::weak_ptr<D3RecordDelegate> recordDelegate, std::int32_t maxtime,
                    std::optional<std::string> hint);

    void startRecord();
    void stopRecord();
    void cancelRecord();
    void RemindDragExit();
    void RemindDragEnter();

    std::int32_t maxTime = 0;
    std::optional<std::string> title;
    std::shared_ptr<Mp3Recorder> mp3;
    std::weak_ptr<D3RecordDelegate> delegate;

    void failRecord() override;
    void recording(float seconds, float volume) override;
    void endConvertWithData(const base::data::Bytes& wav, int seconds) override;

protected:
    using ui::Button::Button;

private:
    void setHUDTitle();
};
