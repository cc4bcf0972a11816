#pragma once

#include <filesystem>
#include <memory>

#include "platform/base/Data.h"

namespace base {
class Timer;
}
namespace device {
class AudioRecorder;
}

// What a recorder tells its owner. Every call is optional.
class Mp3RecorderDelegate {
public:
    virtual ~Mp3RecorderDelegate() = default;
    // The recording was shorter than two whole seconds and is deleted.
    virtual void failRecord() {}
    // Every tenth of a second while recording: elapsed seconds and the smoothed input level.
    virtual void recording(float /*seconds*/, float /*volume*/) {}
    // A finished recording: the WAV file's bytes and its whole seconds.
    virtual void endConvertWithData(const base::data::Bytes& /*wav*/, int /*seconds*/) {}
};

// Records the microphone for a voice message into "tmp.wav" in the application's tmp folder,
// as uncompressed WAV (8000 Hz, mono, 16-bit PCM) despite the name, and meters the level every
// 0.1 s on the run loop. Each recording overwrites the file. All on the UI thread.
class Mp3Recorder : public std::enable_shared_from_this<Mp3Recorder> {
public:
    static constexpr double kTickSeconds = 0.1;
    static constexpr int kShortestSeconds = 2;

    static std::shared_ptr<Mp3Recorder> create(std::weak_ptr<Mp3RecorderDelegate> delegate);
    ~Mp3Recorder();

    void startRecord();
    void stopRecord();
    void cancelRecord();

    // Seconds counted by the meter timer: whole ticks, so that 600 ticks are exactly 60 s.
    float recordTime() const { return static_cast<float>(ticks_) / 10.0f; }
    bool isRecording() const { return playTimer_ != nullptr; }

    std::weak_ptr<Mp3RecorderDelegate> delegate;
    const std::filesystem::path path;
    // The smoothed input level, carried from one recording to the next.
    double lowPassResults = 0;

private:
    Mp3Recorder();
    void countVoiceTime();
    void dropTimer();

    std::shared_ptr<device::AudioRecorder> recorder_;
    std::shared_ptr<base::Timer> playTimer_;
    int ticks_ = 0;
};
