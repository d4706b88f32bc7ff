/*
 * Computes the sprites pixel by pixel from the distance to a centre and fixed-seed noise, so every
 * run paints the same pictures. explosion() turns each sheet pixel into a frame number and a point
 * within its cell, and explosionFrame() derives the colour from those alone, so frames can be
 * computed in any order.
 */
#include "tools/EffectTextures.h"

#include "tools/Noise.h"

#include <algorithm>
#include <cmath>

namespace {
// Needs a and b to differ, as their difference is the divisor.
float smoothStep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Hot to cold: white core, yellow, orange, red, then soot.
Color fireRamp(float heat) {
    const Color stops[5] = {{0.25f, 0.22f, 0.20f, 1},
                            {0.75f, 0.12f, 0.05f, 1},
                            {1.0f, 0.5f, 0.08f, 1},
                            {1.0f, 0.85f, 0.3f, 1},
                            {1.0f, 1.0f, 0.9f, 1}};
    // Stopping at 0.999 keeps i at 3 or less, so stops[i + 1] exists. Heat 0.5 gives f = 2, which
    // is pure orange.
    float f = std::clamp(heat, 0.0f, 0.999f) * 4.0f;
    int i = int(f);
    return mixColor(stops[i], stops[i + 1], f - float(i));
}
} // namespace

Color EffectTextures::explosionFrame(int frame, float x, float y) {
    static const Noise turbulence(1101);
    float p = float(frame) / float(EXPLOSION_FRAMES - 1);
    float dx = x - 0.5f, dy = y - 0.5f, r = std::sqrt(dx * dx + dy * dy);
    // The root makes the ball swell fast at first: from 0.16 to 0.29 by frame 6, then to 0.42 by
    // frame 24.
    float radius = 0.16f + 0.26f * std::sqrt(p);
    float n = turbulence.fbm(x * 7.0f + frame * 1.3f, y * 7.0f - frame * 0.7f, 4);
    float edge = radius * (0.8f + 0.35f * n);
    // Nothing reaches the cell border, so neighbouring frames never bleed in.
    float alpha = (1.0f - smoothStep(edge * 0.75f, edge, r)) * (1.0f - smoothStep(0.40f, 0.47f, r));
    // Fading starts at 65% of the run, and the last frame is fully transparent.
    alpha *= 1.0f - smoothStep(0.65f, 1.0f, p);
    float heat = (1.0f - r / std::max(edge, 1e-3f)) * (1.1f - p) + (n - 0.5f) * 0.5f;
    Color c = fireRamp(heat);
    Color smoke{0.35f, 0.33f, 0.32f, 1};
    c = mixColor(c, smoke, smoothStep(0.35f, 0.9f, p) * (1.0f - std::max(heat, 0.0f)));
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    return c;
}

Image EffectTextures::explosion() {
    const int size = 512;
    const float cell = size / 5.0f;
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Cells are 102.4 pixels wide, so their borders fall inside pixels; min() keeps the
            // index within the five cells.
            int cx = std::min(4, int(x / cell)), cy = std::min(4, int(y / cell));
            float lx = (x + 0.5f - cx * cell) / cell, ly = (y + 0.5f - cy * cell) / cell;
            img.set(x, y, explosionFrame(cy * 5 + cx, lx, ly));
        }
    return img;
}

Image EffectTextures::smoke() {
    const int size = 128;
    Noise puff(1201);
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size * 2.0f - 1.0f, v = (y + 0.5f) / size * 2.0f - 1.0f;
            float r = std::sqrt(u * u + v * v);
            float body = std::pow(std::max(0.0f, 1.0f - r), 1.5f);
            float n = puff.fbm(u * 3.0f + 5.0f, v * 3.0f + 5.0f, 4);
            float grey = 0.75f + 0.2f * n;
            img.set(x, y, Color{grey, grey, grey, std::clamp(body * (0.55f + 0.6f * n), 0.0f, 1.0f)});
        }
    return img;
}
