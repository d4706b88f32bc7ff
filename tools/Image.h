// An RGBA picture of floats in 0..1 that the texture builders paint into.
// Row 0 is the first row written to the file, which the game's loader maps to
// texture coordinate t = 0; each builder decides what that row shows.
#pragma once

#include <vector>

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

Color mixColor(const Color& a, const Color& b, float t);

class Image {
public:
    Image(int width, int height, Color fill = {0.0f, 0.0f, 0.0f, 0.0f});

    int width() const { return w; }
    int height() const { return h; }
    const Color& at(int x, int y) const { return pixels[index(x, y)]; }
    void set(int x, int y, const Color& c) { pixels[index(x, y)] = c; }
    // Paints c over the pixel with c's alpha times coverage (the usual "over").
    void blend(int x, int y, const Color& c, float coverage);

private:
    int index(int x, int y) const { return y * w + x; }
    int w, h;
    std::vector<Color> pixels;
};
