/*
 * Mixes colours, fills new pictures and composites paint onto pixels that may be partly
 * transparent themselves.
 */
#include "tools/Image.h"

#include <algorithm>

Color mixColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Image::Image(int width, int height, Color fill) : w(width), h(height), pixels(size_t(width) * height, fill) {}

void Image::blend(int x, int y, const Color& c, float coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f)
        return;
    Color& d = pixels[index(x, y)];
    float outA = a + d.a * (1.0f - a);
    if (outA <= 0.0f)
        return;
    // Stored colour is not premultiplied, so the weighted sum is divided by outA: red at half
    // coverage over an empty pixel stays full red with alpha 0.5.
    d.r = (c.r * a + d.r * d.a * (1.0f - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1.0f - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1.0f - a)) / outA;
    d.a = outA;
}
