/*
 * Tests device::AudioRecorder. Recording runs on the task environment's clock, and stop writes an
 * 8 kHz mono 16-bit WAV whose length and loudness follow the elapsed time and the simulated
 * microphone peak from setMicrophonePeakPower. Metering reports that peak only while recording
 * with metering enabled. Creation refuses settings or paths it cannot write and can be made to
 * fail once, and deleteRecording removes the written file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/AppHome.h"
#include "platform/device/AudioRecorder.h"
#include "tests/platform/device/AudioTestSupport.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using device::AudioRecorder;
using device::AudioRecorderSettings;

// Only metering is changed from the defaults, and the first test shows those defaults yield 8 kHz
// mono 16-bit WAV.
AudioRecorderSettings voiceSettings()
{
    AudioRecorderSettings settings;
    settings.meteringEnabled = true;
    return settings;
}

class AudioRecorderTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    std::filesystem::path path = base::AppHome::tmp() / "tmp.wav";
};

TEST_F(AudioRecorderTest, WritesWhatWasRecordedOnTheClockAsEightKilohertzMonoSixteenBitWav)
{
    // Peak power is in decibels of full scale: 10^(-20/20) = 0.1, which the file's loudest sample
    // is checked against.
    AudioRecorder::setMicrophonePeakPower(-20);
    std::string error;
    auto recorder = AudioRecorder::create(path, voiceSettings(), &error);
    ASSERT_TRUE(recorder) << error;
    ASSERT_TRUE(recorder->prepareToRecord());
    ASSERT_TRUE(recorder->record());
    // 2.5 s at 8000 Hz gives the 20000 frames expected in the file.
    env.advance(2.5);
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 2.5);
    recorder->stop();
    EXPECT_FALSE(recorder->isRecording());
    // Stopping resets currentTime to 0.
    EXPECT_EQ(recorder->currentTime(), 0);

    const auto sound = audiotest::readSound(path);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(sound.info.samplerate, 8000);
    EXPECT_EQ(sound.info.channels, 1);
    EXPECT_EQ(sound.info.frames, 20000);
    EXPECT_NEAR(sound.peak, 0.1, 0.002) << "-20 dB is a tenth of full scale";
}

TEST_F(AudioRecorderTest, MetersTheMicrophonesPeakOnlyWhileRecordingWithMetering)
{
    AudioRecorder::setMicrophonePeakPower(-8.6);
    struct Case { const char* name; bool metering; bool recording; double peak; };
    // -160 is what the meter reads when no peak is measured, either because metering is off or
    // because recording has not started.
    const Case cases[] = {
        {"metering while recording", true, true, -8.6},
        {"metering, not started", true, false, -160},
        {"no metering", false, true, -160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = voiceSettings();
        settings.meteringEnabled = c.metering;
        auto recorder = AudioRecorder::create(path, settings, nullptr);
        ASSERT_TRUE(recorder);
        if (c.recording) recorder->record();
        recorder->updateMeters();
        EXPECT_DOUBLE_EQ(recorder->peakPowerForChannel(0), c.peak);
        // A mono recording has no channel 1, so it reads -160 in every case.
        EXPECT_DOUBLE_EQ(recorder->peakPowerForChannel(1), -160) << "a mono recording has one channel";
        recorder->stop();
    }
}

TEST_F(AudioRecorderTest, CreationFailsForWhatCannotBeWrittenAndWhenMadeToFail)
{
    struct Case { const char* name; void (*change)(AudioRecorderSettings&); bool missingFolder; bool failing; };
    // Each case changes one setting the writer refuses, points into a folder that does not exist,
    // or forces a failure. Captureless lambdas convert to the change function pointer.
    const Case cases[] = {
        {"float samples", [](AudioRecorderSettings& s) { s.floatSamples = true; }, false, false},
        {"big-endian", [](AudioRecorderSettings& s) { s.bigEndian = true; }, false, false},
        {"12 bits", [](AudioRecorderSettings& s) { s.bitDepth = 12; }, false, false},
        {"not interleaved", [](AudioRecorderSettings& s) { s.interleaved = false; }, false, false},
        {"no channel", [](AudioRecorderSettings& s) { s.numberOfChannels = 0; }, false, false},
        {"missing folder", [](AudioRecorderSettings&) {}, true, false},
        {"made to fail", [](AudioRecorderSettings&) {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = voiceSettings();
        c.change(settings);
        if (c.failing) AudioRecorder::failNextCreation();
        std::string error;
        EXPECT_FALSE(AudioRecorder::create(c.missingFolder ? base::AppHome::tmp() / "gone" / "tmp.wav" : path, settings,
                                           &error));
        EXPECT_FALSE(error.empty());
    }
    // The forced failure from failNextCreation applies to one creation only.
    EXPECT_TRUE(AudioRecorder::create(path, voiceSettings(), nullptr)) << "a made failure fails once";
}

TEST_F(AudioRecorderTest, DeletingRemovesTheRecording)
{
    auto recorder = AudioRecorder::create(path, voiceSettings(), nullptr);
    ASSERT_TRUE(recorder);
    recorder->record();
    env.advance(1);
    recorder->stop();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(recorder->deleteRecording());
    EXPECT_FALSE(std::filesystem::exists(path));
    // Once the file is gone, a second delete reports false.
    EXPECT_FALSE(recorder->deleteRecording());
}

}  // namespace
