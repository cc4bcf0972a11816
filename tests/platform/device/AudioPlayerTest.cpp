/*
 * Tests device::AudioPlayer against sounds written with libsndfile. Creation accepts only complete
 * WAV data and fills an error otherwise. Play runs on the task environment's clock for the sound's
 * duration, and AudioPlayer::played() keeps one entry per play with its duration, rate, channels
 * and byte count. Reaching the end calls onFinished, while stop or destroying the player ends the
 * play without that call.
 */
#include <gtest/gtest.h>

#include "platform/base/AppHome.h"
#include "platform/device/AudioPlayer.h"
#include "tests/platform/device/AudioTestSupport.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using device::AudioPlayer;

class AudioPlayerTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    // Writes silence at 8000 Hz mono to a temporary file and returns its bytes, so 8000 frames
    // make one second and 16000 make two.
    std::vector<unsigned char> wav(int frames, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
    {
        return audiotest::soundBytes(base::AppHome::tmp() / "sound", format, frames);
    }
};

TEST_F(AudioPlayerTest, RefusesWhatIsNotAWavSound)
{
    const auto wavData = wav(8000);
    struct Case { const char* name; std::vector<unsigned char> data; };
    // Each case is either broken data or a valid sound in a container other than WAV. The 20-byte
    // case is the start of the real WAV above, cut inside its header.
    const Case cases[] = {
        {"empty", {}},
        {"text", {'R', 'I', 'F', 'F', 'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'}},
        {"cut after the header", {wavData.begin(), wavData.begin() + 20}},
        {"AIFF", wav(8000, SF_FORMAT_AIFF | SF_FORMAT_PCM_16)},
        {"Sun AU", wav(8000, SF_FORMAT_AU | SF_FORMAT_PCM_16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AudioPlayer::create(c.data, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(AudioPlayer::create(wavData, nullptr));
    // Creating a player, even successfully, adds nothing to played(); only play does.
    EXPECT_TRUE(AudioPlayer::played().empty());
}

TEST_F(AudioPlayerTest, PlaysForTheSoundsDurationAndRecordsWhatPlayed)
{
    const auto data = wav(16000);
    auto player = AudioPlayer::create(data, nullptr);
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(player->duration(), 2.0);
    int finished = 0;
    // A successful finish adds 1 and a failed one adds 100, so finished == 1 proves exactly one
    // successful call.
    player->onFinished = [&](bool successfully) { finished += successfully ? 1 : 100; };
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    // 1.9 s is just under the 2-second sound, and the further 0.2 s takes it past the end.
    env.advance(1.9);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(finished, 0);
    env.advance(0.2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(finished, 1);

    const auto played = AudioPlayer::played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_DOUBLE_EQ(played[0].duration, 2.0);
    EXPECT_EQ(played[0].sampleRate, 8000);
    EXPECT_EQ(played[0].channels, 1);
    EXPECT_EQ(played[0].bytes, data.size());
}

TEST_F(AudioPlayerTest, StoppingOrReleasingEndsThePlayWithoutAFinish)
{
    int finished = 0;
    auto stopped = AudioPlayer::create(wav(8000), nullptr);
    auto released = AudioPlayer::create(wav(8000), nullptr);
    ASSERT_TRUE(stopped && released);
    stopped->onFinished = [&](bool) { ++finished; };
    released->onFinished = [&](bool) { ++finished; };
    stopped->play();
    released->play();
    env.advance(0.5);
    stopped->stop();
    released.reset();
    env.advance(2);
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_EQ(finished, 0);
    // Both players were started, so both plays are recorded even though neither finished.
    EXPECT_EQ(AudioPlayer::played().size(), 2u);
}

}  // namespace
