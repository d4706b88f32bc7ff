/*
 * Hashes lattice points with the seed, blends the four corners around a position and sums octaves
 * of that, without changing any state.
 */
#include "tools/Noise.h"

#include <cmath>

namespace {
uint32_t mixBits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

int wrap(int v, int period) {
    if (period <= 0)
        return v;
    // The remainder takes the sign of v: -1 with period 4 gives -1, which is lifted to 3.
    int m = v % period;
    return m < 0 ? m + period : m;
}

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

float Noise::lattice(int x, int y) const {
    uint32_t h = mixBits(uint32_t(x) * 0x9e3779b1U ^ mixBits(uint32_t(y) * 0x85ebca77U ^ seed));
    // A float holds 24 bits exactly, so the result covers 0 to 1, both included.
    return float(h & 0xffffff) / float(0xffffff);
}

float Noise::value(float x, float y, int period) const {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = smooth(x - float(x0)), fy = smooth(y - float(y0));
    int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
    int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
    float top = lattice(xa, ya) + (lattice(xb, ya) - lattice(xa, ya)) * fx;
    float bottom = lattice(xa, yb) + (lattice(xb, yb) - lattice(xa, yb)) * fx;
    return top + (bottom - top) * fy;
}

float Noise::fbm(float x, float y, int octaves, int period) const {
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += value(x, y, period) * weight;
        total += weight;
        weight *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        // The period doubles with the coordinates, so each octave repeats over the same input
        // span. octaves must be at least 1, or total stays zero.
        period = period > 0 ? period * 2 : 0;
    }
    return sum / total;
}
