// Small building blocks for the generator's synthesised sounds: a repeatable
// noise source, filters, envelopes and the loop seam. Every sound is made from
// a fixed seed, so the files are the same on every run.
#pragma once

#include <cstdint>
#include <vector>

class Synth {
public:
    static const int RATE = 44100;

    explicit Synth(uint32_t seed) : state(seed ? seed : 1u) {}

    // White noise in -1..1.
    float noise();
    static int samples(double seconds) { return int(seconds * RATE + 0.5); }

    // One-pole low-pass; cutoff in Hz; keeps its state between calls.
    class LowPass {
    public:
        float process(float in, double cutoff);

    private:
        float y = 0.0f;
    };

    // Fades the first and last milliseconds to silence so a one-shot starts and ends without a click.
    static void fadeEdges(std::vector<float>& s, double milliseconds);
    // Makes the sound loop seamlessly: the last `overlap` seconds are cross-faded into the start
    // and removed, so the sample after the last one continues the first without a jump.
    static void makeLoop(std::vector<float>& s, double overlapSeconds);
    // Scales the sound so that its loudest sample reaches the given peak.
    static void normalize(std::vector<float>& s, float peak);

private:
    uint32_t state;
};
