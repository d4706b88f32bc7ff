// The stream calls on SDL_mixer, with SDL's dummy driver (the test default)
// or its disk driver, which writes the mix to a file.
#include "platform/Fmod.h"
#include "platform/PlatformControl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

// A mono 16-bit PCM WAVE file of a loud square wave.
std::string squareWave(int milliseconds) {
    const uint32_t rate = 44100;
    // 50 ms give 44100 * 50 / 1000 = 2205 samples. The product is a 32-bit unsigned number, which
    // holds lengths up to about 97 seconds.
    uint32_t samples = rate * milliseconds / 1000;
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        // The sign changes every 50 samples, so a period is 100 samples, a tone of 441 Hz.
        int16_t v = (i / 50) % 2 ? 12000 : -12000;
        data.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts what follows its own field: 4 bytes for WAVE, 24 for the fmt chunk and
    // 8 for the data header make 36, plus the samples. The fmt values are PCM, one channel, the
    // rate, bytes per second, 2 bytes per frame and 16 bits. u16 and u32 copy bytes in machine
    // order, which matches the format on little-endian machines.
    return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) +
           data;
}

void wait(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The mixer runs on SDL's audio thread at the pace of real time, which a busy
// machine may slow down: wait for the end, but not for ever.
void waitUntilSilent(FSOUND_STREAM* stream) {
    // Gives up after 500 waits of 10 ms, about five seconds, without reporting it. A caller that
    // needs the stream to have ended must check that itself.
    for (int i = 0; i < 500 && platformStreamPlaying(stream); ++i)
        wait(10);
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test runner sets the dummy driver; a bare run needs it as well.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Driver and backend have to be chosen before FSOUND_Init opens the output.
        platformSetFmodBackend(nullptr);
        // 50 ms is short enough to wait for; 3000 ms is still playing when a test looks right
        // after starting it.
        shortSound = dir.write("short.wav", squareWave(50));
        longSound = dir.write("long.wav", squareWave(3000));
        ASSERT_NE(FSOUND_Init(44100, 32, 0), 0);
    }
    void TearDown() override { FSOUND_Close(); }
    FSOUND_STREAM* open(const std::string& file, bool loop = false) {
        FSOUND_STREAM* s = FSOUND_Stream_Open(file.c_str(), FSOUND_2D, 0, 0);
        // A failed open is passed on as null with no mode set, so tests check the stream before
        // they play it.
        if (s && loop)
            FSOUND_Stream_SetMode(s, FSOUND_2D | FSOUND_LOOP_NORMAL);
        return s;
    }
    // Outlives TearDown, so the sound files are still there while FSOUND_Close shuts the output
    // down.
    TempDir dir;
    std::string shortSound;
    std::string longSound;
};

} // namespace

TEST_F(SoundTest, OutputRunsAt44100HzWith32Channels) {
    int rate = 0, channels = 0;
    ASSERT_TRUE(platformSoundOutput(&rate, &channels));
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 32);
}

TEST_F(SoundTest, MissingOrBrokenFilesGiveNoStream) {
    EXPECT_EQ(open(dir.path() + "/missing.wav"), nullptr);
    EXPECT_EQ(open(dir.write("broken.wav", "RIFF\x10\0\0\0WAVEjunk")), nullptr);
}

TEST_F(SoundTest, PlayOnAChannelStopsWhatPlayedThere) {
    FSOUND_STREAM* walk = open(longSound, true);
    FSOUND_STREAM* jump = open(shortSound);
    ASSERT_TRUE(walk && jump);
    EXPECT_EQ(FSOUND_Stream_Play(3, walk), 3);
    EXPECT_TRUE(platformStreamPlaying(walk));
    // walk loops and cannot have ended by itself, so it is this call on the same channel that
    // stops it.
    EXPECT_EQ(FSOUND_Stream_Play(3, jump), 3);
    EXPECT_FALSE(platformStreamPlaying(walk));
    EXPECT_TRUE(platformStreamPlaying(jump));
    FSOUND_Stream_Close(walk);
    FSOUND_Stream_Close(jump);
}

TEST_F(SoundTest, StreamsOnOtherChannelsPlayTogetherAndStopByStream) {
    FSOUND_STREAM* music = open(longSound, true);
    FSOUND_STREAM* effect = open(longSound);
    ASSERT_TRUE(music && effect);
    FSOUND_Stream_Play(0, music);
    FSOUND_Stream_Play(1, effect);
    EXPECT_TRUE(platformStreamPlaying(music));
    EXPECT_TRUE(platformStreamPlaying(effect));
    EXPECT_NE(FSOUND_Stream_Stop(effect), 0);
    EXPECT_FALSE(platformStreamPlaying(effect));
    EXPECT_TRUE(platformStreamPlaying(music));
    // A stopped stream stays open and plays again.
    EXPECT_EQ(FSOUND_Stream_Play(1, effect), 1);
    EXPECT_TRUE(platformStreamPlaying(effect));
    EXPECT_NE(FSOUND_Stream_Close(music), 0);
    EXPECT_NE(FSOUND_Stream_Close(effect), 0);
}

TEST_F(SoundTest, LoopedStreamKeepsPlayingWhileAOnceStreamEnds) {
    FSOUND_STREAM* once = open(shortSound);
    // Both streams play the same 50 ms file and differ only in the loop mode.
    FSOUND_STREAM* looped = open(shortSound, true);
    ASSERT_TRUE(once && looped);
    FSOUND_Stream_Play(1, once);
    FSOUND_Stream_Play(2, looped);
    waitUntilSilent(once);
    EXPECT_FALSE(platformStreamPlaying(once));
    EXPECT_TRUE(platformStreamPlaying(looped));
    FSOUND_Stream_Close(once);
    FSOUND_Stream_Close(looped);
}

TEST_F(SoundTest, ChannelOutsideTheOutputIsRefused) {
    FSOUND_STREAM* s = open(shortSound);
    ASSERT_NE(s, nullptr);
    // The 32 channels are numbered 0 to 31, so 32 is the first one outside; -1 reports the
    // refusal.
    EXPECT_EQ(FSOUND_Stream_Play(32, s), -1);
    EXPECT_FALSE(platformStreamPlaying(s));
    FSOUND_Stream_Close(s);
}

TEST(SoundDisk, PlayedSoundReachesTheMixedOutput) {
    TempDir dir;
    std::string out = dir.path() + "/mix.raw";
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    std::string previous = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    // The last argument 1 replaces a driver that is already set, where SetUp passes 0 to keep it.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    platformSetFmodBackend(nullptr);
    ASSERT_NE(FSOUND_Init(44100, 32, 0), 0);
    FSOUND_STREAM* s = FSOUND_Stream_Open(dir.write("beep.wav", squareWave(200)).c_str(), FSOUND_2D, 0, 0);
    ASSERT_NE(s, nullptr);
    FSOUND_Stream_Play(0, s);
    waitUntilSilent(s);
    // Gives the audio thread time to write out what was still buffered when the stream ended.
    wait(100);
    FSOUND_Stream_Close(s);
    FSOUND_Close();
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream file(out, std::ios::binary);
    std::string mix((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(mix.size(), 4096u);
    // 200 ms at 44100 Hz are 8820 frames, or 17640 samples in stereo. The limit of 10000 leaves
    // room for a cut at either end.
    int loud = 0;
    for (size_t i = 0; i + 1 < mix.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, mix.data() + i, 2);
        // The wave swings between -12000 and 12000, so a third of its height counts as loud. This
        // allows for some loss of volume but not for silence.
        if (v > 4000 || v < -4000)
            ++loud;
    }
    // 200 ms of the wave in stereo is far more than this many loud samples.
    EXPECT_GT(loud, 10000);
}
