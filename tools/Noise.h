// Deterministic smooth noise for the generator's textures and terrain: value
// noise from an integer hash (no global random state, so every run writes the
// same files), summed over octaves. A period > 0 makes it tile in x and y.
#pragma once

#include <cstdint>

class Noise {
public:
    explicit Noise(uint32_t seed) : seed(seed) {}

    // Value in 0..1 at a lattice point.
    float lattice(int x, int y) const;
    // Smoothly interpolated value in 0..1; wraps the lattice every period cells when period > 0.
    float value(float x, float y, int period = 0) const;
    // Sum of octaves, each twice the frequency and half the weight, normalised to 0..1.
    float fbm(float x, float y, int octaves, int period = 0) const;

private:
    uint32_t seed;
};
