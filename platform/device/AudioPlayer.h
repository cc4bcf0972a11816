#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Timer.h"

namespace device {

// Plays a sound held in memory. Only WAV data is accepted; playing lasts the sound's duration
// on the run loop's clock. Stand-in: every sound started is recorded for tests.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // nullptr, with the reason in `error`, when the data is not a WAV sound.
    static std::shared_ptr<AudioPlayer> create(const std::vector<unsigned char>& data, std::string* error);
    ~AudioPlayer();

    bool prepareToPlay() { return true; }
    // Starts from the beginning; when the sound ends, onFinished(true) on the run loop.
    bool play();
    // Stops without calling onFinished.
    void stop();
    bool isPlaying() const { return timer_ != nullptr; }
    double duration() const { return duration_; }

    std::function<void(bool successfully)> onFinished;

    // Test control surface: what was started, oldest first (reset with the shared state).
    struct Played {
        double duration = 0;
        int sampleRate = 0;
        int channels = 0;
        std::size_t bytes = 0;
    };
    static std::vector<Played> played();

private:
    AudioPlayer() = default;

    double duration_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::size_t bytes_ = 0;
    std::shared_ptr<base::Timer> timer_;
};

}  // namespace device
