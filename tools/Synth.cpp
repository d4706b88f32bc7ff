#include "tools/Synth.h"

#include <algorithm>
#include <cmath>

float Synth::noise() {
    state = state * 1664525u + 1013904223u;
    return float((state >> 8) & 0xffff) / 32767.5f - 1.0f;
}

float Synth::LowPass::process(float in, double cutoff) {
    const double pi = std::acos(-1.0);
    float a = float(1.0 - std::exp(-2.0 * pi * cutoff / RATE));
    y += (in - y) * a;
    return y;
}

void Synth::fadeEdges(std::vector<float>& s, double milliseconds) {
    size_t n = std::min(s.size() / 2, size_t(milliseconds * RATE / 1000.0));
    for (size_t i = 0; i < n; ++i) {
        float g = float(i) / float(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

void Synth::makeLoop(std::vector<float>& s, double overlapSeconds) {
    size_t x = size_t(samples(overlapSeconds));
    if (x == 0 || s.size() <= 2 * x)
        return;
    size_t body = s.size() - x;
    for (size_t i = 0; i < x; ++i) {
        // A linear cross-fade: the tail that follows the body leads into the start.
        // Its weights sum to one, so parts that repeat in phase come through unchanged.
        float in = float(i) / float(x);
        s[i] = s[i] * in + s[body + i] * (1.0f - in);
    }
    s.resize(body);
}

void Synth::normalize(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    if (m <= 0.0f)
        return;
    for (float& v : s)
        v *= peak / m;
}
