#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace device {

// How a recording is kept: uncompressed integer PCM, written as a WAV file.
struct AudioRecorderSettings {
    double sampleRate = 8000;
    int numberOfChannels = 1;
    int bitDepth = 16;            // 8, 16, 24 or 32
    bool floatSamples = false;    // only integer samples are written
    bool bigEndian = false;       // WAV is little-endian
    bool interleaved = true;
    bool meteringEnabled = false;
};

// Records the microphone into a file. Stand-in: the microphone's peak level (dB, 0 the loudest)
// is a test control; the recording is a tone at that level, its length the recorded time on the
// run loop's clock, written through libsndfile when recording stops.
class AudioRecorder {
public:
    // nullptr, with the reason in `error`, when the settings cannot be written as a WAV file,
    // the file's folder is missing or creation is made to fail by the test control.
    static std::shared_ptr<AudioRecorder> create(const std::filesystem::path& path,
                                                 const AudioRecorderSettings& settings, std::string* error);

    bool prepareToRecord();
    bool record();
    // Ends the recording and writes the file.
    void stop();
    bool isRecording() const { return recording_; }
    // Seconds recorded so far; 0 once stopped.
    double currentTime() const;
    // Removes the file; false when there is none.
    bool deleteRecording();

    void updateMeters();
    // The peak level (dB) of a channel at the last updateMeters; -160 without metering.
    double peakPowerForChannel(int channel) const;

    const std::filesystem::path& url() const { return path_; }

    // Test control surface (reset with the shared state: -160 dB, creation succeeds).
    static void setMicrophonePeakPower(double decibels);
    static void failNextCreation();

private:
    AudioRecorder(std::filesystem::path path, AudioRecorderSettings settings);
    bool writeFile(double seconds) const;

    std::filesystem::path path_;
    AudioRecorderSettings settings_;
    bool recording_ = false;
    double startTime_ = 0;
    double meteredPeak_ = -160;
};

}  // namespace device
