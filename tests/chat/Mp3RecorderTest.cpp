/*
 * Drives Mp3Recorder with virtual time from a TaskEnvironment and records what it reports through
 * a RecorderLog delegate: level ticks, failures, and the whole seconds of each finished recording.
 * The fixture sends base::log lines into a vector so that log output can be counted. The tests
 * cover the audio session switch on start and stop, the 0.1 s tick cadence and level smoothing,
 * and deletion of the file on cancel or teardown. They also cover a recorder that cannot be
 * created: it still ticks, but reports one failure on stop.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chat/Mp3Recorder.h"
#include "platform/base/Log.h"
#include "platform/device/AudioRecorder.h"
#include "platform/device/AudioSession.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class RecorderLog : public Mp3RecorderDelegate {
public:
    struct Tick {
        float seconds;
        float volume;
    };
    std::vector<Tick> ticks;
    int failures = 0;
    std::vector<int> finished;   // seconds of each finished recording

    void failRecord() override { ++failures; }
    void recording(float seconds, float volume) override { ticks.push_back({seconds, volume}); }
    void endConvertWithData(const base::data::Bytes& wav, int seconds) override {
        // Every finished recording must hand over non-empty data, otherwise the test fails here.
        EXPECT_FALSE(wav.empty());
        finished.push_back(seconds);
    }
};

class Mp3RecorderTest : public ::testing::Test {
protected:
    Mp3RecorderTest() {
        // The sink is installed after all members, the recorder included, are built, so the only
        // log lines captured are those from calls made inside the test body.
        base::log::setSink([this](std::string_view line) { logged.emplace_back(line); });
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<RecorderLog> log = std::make_shared<RecorderLog>();
    // Built from log, which is declared above it, so the delegate already exists when the recorder
    // is created.
    std::shared_ptr<Mp3Recorder> recorder = Mp3Recorder::create(log);
    std::vector<std::string> logged;
};

TEST_F(Mp3RecorderTest, RecordsIntoTmpWavUnderThePlayAndRecordSessionAndSmoothsTheLevel) {
    EXPECT_EQ(recorder->path, env.home() / "tmp" / "tmp.wav");
    device::AudioRecorder::setMicrophonePeakPower(0);   // level 1
    recorder->startRecord();
    EXPECT_EQ(device::AudioSession::category(), device::AudioCategory::PlayAndRecord);
    EXPECT_TRUE(device::AudioSession::isActive());
    EXPECT_TRUE(recorder->isRecording());
    env.advance(0.35);
    ASSERT_EQ(log->ticks.size(), 3u);
    // Ticks fire every 0.1 s, so 0.35 s gives three. The expected levels fit 0.95 × previous +
    // 0.05 × level, starting from 0: 0.05, then 0.95 × 0.05 + 0.05 = 0.0975, then 0.95 × 0.0975 +
    // 0.05 = 0.142625.
    const float expected[] = {0.05f, 0.0975f, 0.142625f};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(log->ticks[k].seconds, 0.1f * static_cast<float>(k + 1));
        EXPECT_FLOAT_EQ(log->ticks[k].volume, expected[k]);
    }
    env.advance(2);
    recorder->stopRecord();   // after 2.35 s
    EXPECT_EQ(device::AudioSession::category(), device::AudioCategory::SoloAmbient);
    // 2.35 s of recording is reported as 2 whole seconds.
    EXPECT_EQ(log->finished, std::vector<int>{2});
    EXPECT_TRUE(std::filesystem::exists(recorder->path));
    EXPECT_FALSE(recorder->isRecording());

    log->ticks.clear();
    // A different peak for the second recording. The check below only needs the first tick's level
    // to stay above 0.3, which requires the smoothed level to survive stopRecord.
    device::AudioRecorder::setMicrophonePeakPower(-160);
    recorder->startRecord();
    env.advance(0.15);
    ASSERT_EQ(log->ticks.size(), 1u);
    EXPECT_GT(log->ticks[0].volume, 0.3f) << "the level is carried over from the last recording";
    EXPECT_FLOAT_EQ(log->ticks[0].seconds, 0.1f) << "the time starts again";
    recorder->cancelRecord();
}

TEST_F(Mp3RecorderTest, TheSixHundredthTickIsExactlySixtySeconds) {
    recorder->startRecord();
    env.advance(60.05);
    ASSERT_EQ(log->ticks.size(), 600u);
    // Compared exactly rather than with EXPECT_FLOAT_EQ, so the 600th tick must be 60.0f itself
    // and the 599th just below it.
    EXPECT_EQ(log->ticks[599].seconds, 60.0f);
    EXPECT_LT(log->ticks[598].seconds, 60.0f);
    recorder->stopRecord();
    EXPECT_EQ(log->finished, std::vector<int>{60});
}

TEST_F(Mp3RecorderTest, CancellingDeletesTheRecordingAndStopsTheTicks) {
    recorder->startRecord();
    env.advance(3);
    recorder->cancelRecord();
    EXPECT_FALSE(std::filesystem::exists(recorder->path));
    const auto ticks = log->ticks.size();
    env.advance(1);
    EXPECT_EQ(log->ticks.size(), ticks);
    // A stop and a cancel with nothing running must be no-ops: no finished recording and no
    // failure.
    recorder->stopRecord();
    recorder->cancelRecord();
    EXPECT_TRUE(log->finished.empty());
    EXPECT_EQ(log->failures, 0) << "a stop with nothing running reports nothing";
}

TEST_F(Mp3RecorderTest, ARecorderThatCannotBeMadeIsLoggedAndItsStopSendsNothing) {
    // Both failures are armed before the start, and each is expected to add one log line.
    device::AudioRecorder::failNextCreation();
    device::AudioSession::setAvailable(false);
    recorder->startRecord();
    EXPECT_EQ(logged.size(), 2u) << "the session and the recorder";
    env.advance(3.05);
    EXPECT_EQ(log->ticks.size(), 30u) << "the overlay still counts";
    recorder->stopRecord();
    EXPECT_TRUE(log->finished.empty());
    // The stop of a recorder that was never made reports exactly one failure and leaves no file
    // behind.
    EXPECT_EQ(log->failures, 1);
    EXPECT_FALSE(std::filesystem::exists(recorder->path));
}

TEST_F(Mp3RecorderTest, ARecorderDroppedWhileRecordingDiscardsTheRecording) {
    recorder->startRecord();
    env.advance(3.05);
    const auto path = recorder->path;
    // Dropping the last owner while recording must delete the file and stop the tick timer, so one
    // more second adds no ticks.
    recorder.reset();
    env.advance(1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(log->ticks.size(), 30u);
    EXPECT_TRUE(log->finished.empty());
}

}  // namespace
