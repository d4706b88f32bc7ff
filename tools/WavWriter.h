// Writes mono 16-bit PCM WAVE files at 44100 Hz, the sound files the game's
// sound layer streams. Samples are floats in -1..1 and are clipped there.
#pragma once

#include <string>
#include <vector>

class WavWriter {
public:
    static const int SAMPLE_RATE = 44100;

    static std::string encode(const std::vector<float>& samples);
    static bool save(const std::string& path, const std::vector<float>& samples);
};
