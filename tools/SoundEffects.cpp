/*
 * Each effect fills a buffer sample by sample from oscillators, noise and envelopes, then treats
 * its ends and scales it to a peak. Filters and running phases carry state from one sample to the
 * next, so the samples must be computed in order. Scaling comes last because fades and cross-fades
 * can change the loudest sample; levels inside the loops therefore matter only relative to each
 * other.
 */
#include "tools/SoundEffects.h"

#include "tools/Synth.h"

#include <cmath>

namespace {
const double PI = 3.14159265358979323846;
const double TWO_PI = 2.0 * PI;

double seconds(int i) {
    return double(i) / Synth::RATE;
}

// A decaying burst of filtered noise with a low thump under it, the shape of
// every bang the game makes; the figures set its colour and length.
struct Bang {
    // The decays are the seconds a part takes to fall to about 37 percent; the cutoffs are in
    // hertz.
    double length, noiseDecay, cutoffStart, cutoffEnd, thumpHz, thumpDecay, thumpLevel;
};

std::vector<float> bang(const Bang& b, unsigned seed) {
    Synth synth(seed);
    Synth::LowPass lp, lp2;
    std::vector<float> s(Synth::samples(b.length));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = seconds(int(i));
        double cutoff = b.cutoffEnd + (b.cutoffStart - b.cutoffEnd) * std::exp(-t * 6.0);
        // Two filters in series cut the highs more steeply than one; each needs its own state.
        float n = lp2.process(lp.process(synth.noise(), cutoff), cutoff);
        // Because t also appears inside the bracket, the pitch falls by 60 percent over the
        // length: 48 Hz at the start ends near 19 Hz.
        double thump =
            std::sin(TWO_PI * b.thumpHz * t * (1.0 - 0.3 * t / b.length)) * std::exp(-t / b.thumpDecay);
        s[i] = float(n * std::exp(-t / b.noiseDecay) * 8.0 + thump * b.thumpLevel);
    }
    Synth::fadeEdges(s, 2.0);
    Synth::normalize(s, 0.9f);
    return s;
}
} // namespace

std::vector<float> SoundEffects::walk() {
    // Two soft squelches per loop; silence at both ends makes the seam clean.
    Synth synth(11);
    Synth::LowPass lp;
    std::vector<float> s(Synth::samples(0.56));
    const double steps[2] = {0.04, 0.32};
    for (size_t i = 0; i < s.size(); ++i) {
        double t = seconds(int(i));
        // The filter also runs between the steps, so its state is already settled when the next
        // one begins.
        float v = lp.process(synth.noise(), 700.0);
        double out = 0.0;
        for (double start : steps) {
            double u = t - start;
            if (u < 0.0 || u > 0.16)
                continue;
            // Squared below, this rises from zero and returns to it, so a step needs no fade. The
            // steps end at 0.20 and 0.48 s, inside the 0.56 s buffer.
            double env = std::sin(PI * u / 0.16);
            // The tone's pitch is the slope of its phase, 140 - 400u, so it drops from 140 to 76
            // Hz within a step.
            out += env * env * (v * 1.6 + 0.5 * std::sin(TWO_PI * (140.0 - 200.0 * u) * u));
        }
        s[i] = float(out);
    }
    Synth::normalize(s, 0.5f);
    return s;
}

std::vector<float> SoundEffects::spring() {
    std::vector<float> s(Synth::samples(0.6));
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = seconds(int(i));
        double f = 170.0 + 420.0 * (1.0 - std::exp(-t * 9.0)) + 25.0 * std::sin(TWO_PI * 14.0 * t);
        // With a changing pitch the phase has to be summed; sin(TWO_PI * f * t) would bend the
        // pitch far more than f says.
        phase += TWO_PI * f / Synth::RATE;
        s[i] = float(std::sin(phase) * std::exp(-t * 4.5) * std::min(1.0, t * 200.0));
    }
    Synth::fadeEdges(s, 3.0);
    Synth::normalize(s, 0.7f);
    return s;
}

std::vector<float> SoundEffects::rocketPowerUp() {
    // Whole-hertz partials and a 4 Hz pulse over exactly one second: the wave
    // repeats itself, so the loop has no seam at all.
    std::vector<float> s(Synth::samples(1.0));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = seconds(int(i));
        double wobble = 0.6 * std::sin(TWO_PI * 4.0 * t);
        // 661 Hz is one hertz off the third harmonic, so that partial drifts through one full
        // cycle against the others per loop and still closes exactly.
        double v = std::sin(TWO_PI * 220.0 * t + wobble) + 0.5 * std::sin(TWO_PI * 440.0 * t + 2.0 * wobble) +
                   0.25 * std::sin(TWO_PI * 661.0 * t + 3.0 * wobble);
        double pulse = 0.65 + 0.35 * std::sin(TWO_PI * 8.0 * t);
        s[i] = float(v * pulse);
    }
    // No edge fade here: it would put a dip into the seam at every repeat.
    Synth::normalize(s, 0.45f);
    return s;
}

std::vector<float> SoundEffects::rocketRelease() {
    Synth synth(23);
    Synth::LowPass lp, lp2;
    std::vector<float> s(Synth::samples(0.7));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = seconds(int(i));
        double cutoff = 300.0 + 3500.0 * std::exp(-t * 5.0);
        // Rises over the first 17 ms, then dies away while the falling cutoff dulls the noise.
        double env = std::min(1.0, t * 60.0) * std::exp(-t * 4.0);
        s[i] = float(lp2.process(lp.process(synth.noise(), cutoff), cutoff) * env);
    }
    Synth::fadeEdges(s, 3.0);
    Synth::normalize(s, 0.8f);
    return s;
}

std::vector<float> SoundEffects::missile() {
    Synth synth(37);
    Synth::LowPass low, hiss;
    std::vector<float> s(Synth::samples(1.7));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = seconds(int(i));
        float n = synth.noise();
        float roar = low.process(n, 600.0);
        // Subtracting the low-passed noise from the same sample leaves only the highs.
        float fizz = n - hiss.process(n, 3000.0);
        s[i] = float(roar * 3.0 * (0.85 + 0.15 * std::sin(TWO_PI * 6.0 * t)) + fizz * 0.15);
    }
    // The loop keeps 1.5 s, which holds nine whole cycles of the 6 Hz flutter, so its phase
    // matches across the seam. A new length or overlap should keep that count whole.
    Synth::makeLoop(s, 0.2);
    Synth::normalize(s, 0.6f);
    return s;
}

std::vector<float> SoundEffects::explosion() {
    // The figures follow the field order of Bang.
    return bang({1.8, 0.45, 2500.0, 200.0, 48.0, 0.25, 0.5}, 41);
}

std::vector<float> SoundEffects::shotgun() {
    return bang({0.45, 0.06, 6000.0, 600.0, 90.0, 0.05, 0.6}, 53);
}

std::vector<float> SoundEffects::teleport() {
    std::vector<float> s(Synth::samples(0.9));
    double phase[3] = {0.0, 0.0, 0.0};
    const double detune[3] = {1.0, 1.5, 2.01};
    for (size_t i = 0; i < s.size(); ++i) {
        double t = seconds(int(i));
        // Climbs by equal ratios from 300 Hz to six times that, 1800 Hz, at the end.
        double base = 300.0 * std::pow(6.0, t / 0.9);
        double v = 0.0;
        for (int k = 0; k < 3; ++k) {
            // Each voice sums its own phase, since its pitch changes with every sample.
            phase[k] += TWO_PI * base * detune[k] / Synth::RATE;
            v += std::sin(phase[k] + 2.0 * std::sin(TWO_PI * 30.0 * t)) / (k + 1);
        }
        double env = std::sin(PI * t / 0.9);
        s[i] = float(v * env * (0.7 + 0.3 * std::sin(TWO_PI * 18.0 * t)));
    }
    Synth::fadeEdges(s, 3.0);
    Synth::normalize(s, 0.6f);
    return s;
}

std::vector<float> SoundEffects::bomber() {
    // Engine partials repeat every second; the body is three seconds, so the
    // cross-faded tail meets the start in phase and only the noise blends.
    Synth synth(59);
    Synth::LowPass lp;
    const double body = 3.0, overlap = 0.3;
    std::vector<float> s(Synth::samples(body + overlap));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = seconds(int(i));
        double engine = 0.0;
        for (int h = 1; h <= 6; ++h)
            engine += std::sin(TWO_PI * 55.0 * h * t) / h;
        // 18 Hz gives 54 whole cycles in the body, so the chop also meets itself at the seam.
        double chop = 0.6 + 0.4 * std::sin(TWO_PI * 18.0 * t);
        s[i] = float(engine * chop * 0.5 + lp.process(synth.noise(), 400.0) * 1.5);
    }
    Synth::makeLoop(s, overlap);
    Synth::normalize(s, 0.55f);
    return s;
}

std::vector<float> SoundEffects::fuse() {
    Synth synth(61);
    Synth::LowPass lp;
    std::vector<float> s(Synth::samples(1.1));
    double crackle = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        float n = synth.noise();
        float hiss = n - lp.process(n, 2500.0);
        // A second draw decides the crackles, roughly fifteen a second. Adding or removing a draw
        // changes all the noise that follows.
        if (synth.noise() > 0.9993f)
            crackle = 1.0;
        // Halves about every 3 ms, so each crackle is a short tick; a new one resets the level to
        // 1 rather than piling up.
        crackle *= 0.995;
        s[i] = float(hiss * 0.4 + n * crackle * 0.9);
    }
    Synth::makeLoop(s, 0.1);
    Synth::normalize(s, 0.5f);
    return s;
}
