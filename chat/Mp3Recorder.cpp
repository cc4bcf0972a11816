/*
 * Drives one voice recording at a time. startRecord opens the audio recorder and a repeating tick
 * timer; each tick meters the input and reports the time and smoothed level. stopRecord or
 * cancelRecord ends it. While the timer exists a recording is in progress. Stopping hands the WAV
 * bytes to the delegate only when the recorder's clock reached the shortest length.
 */
#include "chat/Mp3Recorder.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/AppHome.h"
#include "platform/base/Log.h"
#include "platform/base/Timer.h"
#include "platform/device/AudioRecorder.h"
#include "platform/device/AudioSession.h"

namespace {

constexpr double kSilentDecibels = -160;
constexpr double kLevelSmoothing = 0.05;   // the share of the newest level in the smoothed one
// A recorded time a hair under a whole second, left by summing tick intervals, counts as it.
constexpr double kTimeTolerance = 1e-6;

// Metering is enabled because each tick reads the peak level.
device::AudioRecorderSettings recordingSettings() {
    device::AudioRecorderSettings settings;
    settings.sampleRate = 8000;
    settings.numberOfChannels = 1;
    settings.bitDepth = 16;
    settings.floatSamples = false;
    settings.bigEndian = false;
    settings.interleaved = true;
    settings.meteringEnabled = true;
    return settings;
}

std::optional<base::data::Bytes> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened, or a stream error, gives none; an empty file gives empty
    // bytes.
    if (!in) return std::nullopt;
    base::data::Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

Mp3Recorder::Mp3Recorder() : path(base::AppHome::tmp() / "tmp.wav") {}

std::shared_ptr<Mp3Recorder> Mp3Recorder::create(std::weak_ptr<Mp3RecorderDelegate> delegate) {
    // Uses new rather than make_shared because the constructor is private.
    std::shared_ptr<Mp3Recorder> recorder(new Mp3Recorder);
    recorder->delegate = std::move(delegate);
    return recorder;
}

Mp3Recorder::~Mp3Recorder() {
    // A recording still running when its owner goes is discarded.
    if (playTimer_) cancelRecord();
}

void Mp3Recorder::startRecord() {
    if (playTimer_) return;   // one recording at a time
    // A session failure is only logged, and recording is still tried.
    if (!device::AudioSession::setCategory(device::AudioCategory::PlayAndRecord) ||
        !device::AudioSession::setActive(true))
        base::log::write("voice recording: the audio session is not available");
    std::string error;
    recorder_ = device::AudioRecorder::create(path, recordingSettings(), &error);
    if (recorder_) {
        recorder_->prepareToRecord();
        recorder_->record();
    } else {
        base::log::write("voice recording: " + error);
    }
    // The timer runs even without a recorder, reporting silence, and a later stop then reports
    // failure.
    ticks_ = 0;
    // The timer holds the recorder only weakly, so it never keeps it alive.
    playTimer_ = base::Timer::scheduled(kTickSeconds, true, [weak = weak_from_this()](base::Timer&) {
        if (auto self = weak.lock()) self->countVoiceTime();
    });
}

void Mp3Recorder::countVoiceTime() {
    ++ticks_;
    double peak = kSilentDecibels;
    if (recorder_) {
        recorder_->updateMeters();
        peak = recorder_->peakPowerForChannel(0);
    }
    // Converts decibels to linear amplitude: −20 dB gives 0.1, and the silent −160 dB gives 1e−8.
    const double level = std::pow(10.0, 0.05 * peak);
    // Starting from 0.2, a full-scale level of 1 gives 0.05 + 0.95·0.2 = 0.24.
    lowPassResults = kLevelSmoothing * level + (1 - kLevelSmoothing) * lowPassResults;
    if (auto d = delegate.lock()) d->recording(recordTime(), static_cast<float>(lowPassResults));
}

void Mp3Recorder::stopRecord() {
    // The category is reset even when nothing is recording.
    device::AudioSession::setCategory(device::AudioCategory::SoloAmbient);
    if (!playTimer_) return;
    // The timer goes first, so that whatever the delegate does next finds no recording running.
    dropTimer();
    const auto recorder = std::move(recorder_);
    // The seconds come from the recorder's clock, not the ticks. 1.9999995 counts as 2, while 1.9
    // counts as 1 and is deleted as too short; with no recorder the count is 0.
    const int seconds = recorder ? static_cast<int>(std::floor(recorder->currentTime() + kTimeTolerance)) : 0;
    if (recorder) recorder->stop();
    const auto d = delegate.lock();
    if (seconds < kShortestSeconds) {
        if (recorder) recorder->deleteRecording();
        if (d) d->failRecord();
        return;
    }
    auto wav = readWholeFile(path);
    if (!wav) {
        base::log::write("voice recording: the recording could not be read");
        if (d) d->failRecord();
        return;
    }
    if (d) d->endConvertWithData(*wav, seconds);
}

void Mp3Recorder::cancelRecord() {
    if (!playTimer_) return;
    dropTimer();
    // The recording is discarded without telling the delegate.
    if (recorder_) {
        recorder_->stop();
        recorder_->deleteRecording();
    }
    recorder_.reset();
}

void Mp3Recorder::dropTimer() {
    // Callers check that a timer exists.
    playTimer_->invalidate();
    playTimer_.reset();
}
