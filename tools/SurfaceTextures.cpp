#include "tools/SurfaceTextures.h"

#include "tools/Noise.h"
#include "tools/ShapePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
const float PI = 3.14159265f;

// Fills a square image from a function of the texture coordinates 0..1.
Image paint(int size, const std::function<Color(float, float)>& f) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.set(x, y, f((x + 0.5f) / size, (y + 0.5f) / size));
    return img;
}

Color shade(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Tiling noise at `cells` lattice cells across the texture.
float tiled(const Noise& n, float u, float v, int cells, int octaves) {
    return n.fbm(u * cells, v * cells, octaves, cells);
}
} // namespace

Image SurfaceTextures::earth() {
    Noise n(101), strata(102);
    return paint(256, [&](float u, float v) {
        float grain = tiled(n, u, v, 8, 5);
        float band = 0.5f + 0.5f * std::sin((v * 6.0f + tiled(strata, u, v, 4, 3) * 1.5f) * 2.0f * PI);
        Color a{0.45f, 0.33f, 0.22f, 1}, b{0.62f, 0.52f, 0.40f, 1};
        return shade(mixColor(a, b, band * 0.6f + grain * 0.4f), 0.75f + 0.5f * grain);
    });
}

namespace {
// Broad patches between two colours with a fine grain over them: grass and sand.
struct Mottle {
    unsigned seed;
    Color a, b;
    int fineCells, fineOctaves;
    float grainBase, grainAmount;
};

Image mottled(const Mottle& k) {
    Noise n(k.seed), fine(k.seed + 1);
    return paint(256, [&](float u, float v) {
        float patch = tiled(n, u, v, 4, 4);
        float grain = tiled(fine, u, v, k.fineCells, k.fineOctaves);
        return shade(mixColor(k.a, k.b, patch), k.grainBase + k.grainAmount * grain);
    });
}
} // namespace

Image SurfaceTextures::grass() {
    return mottled({201, {0.22f, 0.50f, 0.15f, 1}, {0.45f, 0.68f, 0.22f, 1}, 64, 2, 0.8f, 0.35f});
}

Image SurfaceTextures::sand() {
    return mottled({301, {0.82f, 0.72f, 0.50f, 1}, {0.93f, 0.86f, 0.64f, 1}, 128, 1, 0.9f, 0.2f});
}

// The two water layers multiply each other, so the tile is kept bright.
Image SurfaceTextures::water() {
    Noise n(401), ripple(402);
    return paint(256, [&](float u, float v) {
        float w = tiled(n, u, v, 4, 4);
        float r = tiled(ripple, u, v, 16, 2);
        float crest = std::pow(std::max(0.0f, 1.0f - std::fabs(w - 0.5f) * 6.0f), 2.0f);
        Color deep{0.55f, 0.78f, 0.92f, 0.85f}, light{0.85f, 0.97f, 1.0f, 0.85f};
        return mixColor(deep, light, std::clamp(crest * 0.7f + r * 0.3f, 0.0f, 1.0f));
    });
}

Image SurfaceTextures::sky() {
    Noise clouds(501);
    Image img(512, 256);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            float s = (x + 0.5f) / img.width();
            float elevation = ((y + 0.5f) / img.height() - 0.5f) * PI; // -pi/2 .. pi/2
            Color haze{0.78f, 0.86f, 0.93f, 1}, zenith{0.22f, 0.45f, 0.85f, 1}, sea{0.45f, 0.62f, 0.75f, 1};
            Color c = elevation < 0.0f ? mixColor(haze, sea, std::min(1.0f, -elevation * 4.0f))
                                       : mixColor(haze, zenith, std::pow(std::sin(elevation), 0.6f));
            if (elevation > 0.02f) {
                // Clouds thin out towards the zenith, where the dome's texture pinches.
                float density = clouds.fbm(s * 16.0f, elevation * 10.0f, 5, 16);
                float fade =
                    std::sin(std::min(elevation * 3.0f, PI * 0.5f)) * (1.0f - elevation / (PI * 0.5f));
                float cover = std::clamp((density - 0.48f) * 3.5f, 0.0f, 1.0f) * fade;
                c = mixColor(c, Color{1, 1, 1, 1}, cover);
            }
            img.set(x, y, c);
        }
    return img;
}

Image SurfaceTextures::wurmSkin() {
    Noise n(601), spots(602);
    Image img = paint(128, [&](float u, float v) {
        float band = 0.5f + 0.5f * std::cos(v * 8.0f * 2.0f * PI);
        Color pink{0.98f, 0.62f, 0.66f, 1}, rose{0.90f, 0.45f, 0.52f, 1};
        return shade(mixColor(pink, rose, band * 0.35f), 0.92f + 0.16f * tiled(n, u, v, 16, 2));
    });
    // Freckles, one per cell of a 4 x 4 grid and inside it, so the tile still repeats.
    ShapePainter p(img);
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 4; ++cx) {
            float x = cx * 32 + 8 + 16 * spots.lattice(cx, cy),
                  y = cy * 32 + 8 + 16 * spots.lattice(cx + 9, cy);
            p.circle(x, y, 2.5f + 3.0f * spots.lattice(cx, cy + 9), Color{0.85f, 0.38f, 0.48f, 0.8f});
        }
    return img;
}

Image SurfaceTextures::wurmEye() {
    // s goes once around the eyeball and t only from pole to pole, so round spots
    // on the ball are half as wide as they are high in the texture.
    Image img(64, 64, Color{0.97f, 0.97f, 0.97f, 1});
    ShapePainter p(img);
    auto spot = [&](float cx, float cy, float r, const Color& c) {
        p.shape(
            0, 0, 63, 63, [=](float x, float y) { return std::hypot((x - cx) * 2.0f, y - cy) - r; }, c);
    };
    spot(32, 32, 14, Color{0.15f, 0.35f, 0.75f, 1});
    spot(32, 32, 9, Color{0.02f, 0.02f, 0.02f, 1});
    spot(34, 36, 3.5f, Color{1, 1, 1, 1});
    return img;
}

Image SurfaceTextures::metal() {
    Noise n(701);
    return paint(64, [&](float u, float v) {
        float brushed = tiled(n, u * 0.1f, v, 32, 2);
        return shade(Color{0.55f, 0.58f, 0.62f, 1}, 0.8f + 0.4f * brushed);
    });
}

Image SurfaceTextures::wood() {
    Noise n(801);
    return paint(64, [&](float u, float v) {
        float ringv = 0.5f + 0.5f * std::sin((u * 10.0f + tiled(n, u, v, 4, 3) * 2.0f) * 2.0f * PI);
        return mixColor(Color{0.45f, 0.26f, 0.12f, 1}, Color{0.62f, 0.40f, 0.20f, 1}, ringv);
    });
}

// Tubes map s around and t along, so the paper label is a band around the stick's middle.
Image SurfaceTextures::dynamite() {
    Noise n(901);
    return paint(64, [&](float u, float v) {
        bool label = v > 0.35f && v < 0.65f;
        Color c = label ? Color{0.95f, 0.90f, 0.75f, 1} : Color{0.80f, 0.10f, 0.08f, 1};
        if (label && std::fabs(v - 0.5f) < 0.05f)
            c = Color{0.1f, 0.1f, 0.1f, 1};
        return shade(c, 0.9f + 0.2f * tiled(n, u, v, 8, 2));
    });
}

Image SurfaceTextures::beamer() {
    return paint(64, [&](float u, float v) {
        float gridU = std::fabs(std::sin(u * 4.0f * PI)), gridV = std::fabs(std::sin(v * 4.0f * PI));
        float glow = std::pow(1.0f - std::min(gridU, gridV), 6.0f);
        return mixColor(Color{0.15f, 0.25f, 0.35f, 1}, Color{0.4f, 1.0f, 1.0f, 1}, glow);
    });
}

Image SurfaceTextures::rocket() {
    return paint(64, [&](float u, float v) {
        (void)u;
        bool stripe = std::fmod(v * 4.0f, 1.0f) < 0.25f;
        return stripe ? Color{0.85f, 0.15f, 0.12f, 1} : Color{0.92f, 0.92f, 0.88f, 1};
    });
}

Image SurfaceTextures::khaki() {
    Noise n(1001);
    return paint(64, [&](float u, float v) {
        return shade(Color{0.42f, 0.45f, 0.25f, 1}, 0.85f + 0.3f * tiled(n, u, v, 8, 3));
    });
}
