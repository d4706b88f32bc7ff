#include "core/ModuleManager.h"
#include "core/SoundControl.h"
#include "support/TempDir.h"
#include "tools/WavWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

// The loudest sample SDL's disk driver has written so far (signed 16-bit output).
int loudestSample(const std::string& rawFile) {
    std::ifstream in(rawFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int loudest = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t sample = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(int(sample)));
    }
    return loudest;
}

// Runs with the real sound layer, its output going to a file instead of a device.
class SoundControlOnTheMixer : public ::testing::Test {
protected:
    SoundControlOnTheMixer() {
        output = dir.path() + "/mix.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        g_moduleManager = &registry;
        new SoundControl(); // the registry closes it, and with it the output, first
    }
    ~SoundControlOnTheMixer() override {
        g_moduleManager = nullptr;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Polls instead of sleeping a fixed time: the driver writes at its own pace.
    int loudestWithin(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int loudest = 0;
        while (loudest == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            loudest = loudestSample(output);
        }
        return loudest;
    }

    TempDir dir; // outlives the registry, so the output file is closed before it goes
    std::string output;
    ModuleManager registry;
};

std::vector<float> tone(float seconds) {
    std::vector<float> samples(size_t(seconds * WavWriter::SAMPLE_RATE));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / WavWriter::SAMPLE_RATE);
    return samples;
}

} // namespace

TEST_F(SoundControlOnTheMixer, PlayedFileReachesTheOutput) {
    const std::string file = dir.path() + "/tone.wav";
    ASSERT_TRUE(WavWriter::save(file, tone(1.0f)));
    g_moduleManager->getSoundControl()->play(file.c_str(), true, 0);
    EXPECT_GT(loudestWithin(std::chrono::seconds(5)), 4000);
}

TEST_F(SoundControlOnTheMixer, MissingFileLeavesTheOutputSilent) {
    g_moduleManager->getSoundControl()->play((dir.path() + "/absent.wav").c_str(), true, 0);
    EXPECT_EQ(loudestWithin(std::chrono::milliseconds(400)), 0);
}
