// Paints anti-aliased shapes into an Image from signed distances: a pixel is
// covered by how far its centre lies inside the shape's edge. Coordinates are
// in pixels with y counted in image rows.
#pragma once

#include "tools/Image.h"

#include <functional>

class ShapePainter {
public:
    explicit ShapePainter(Image& target) : image(target) {}

    void circle(float cx, float cy, float r, const Color& c);
    void ring(float cx, float cy, float r, float width, const Color& c);
    // A thick line with round ends.
    void capsule(float ax, float ay, float bx, float by, float r, const Color& c);
    // An axis-aligned box with rounded corners of radius round.
    void box(float cx, float cy, float halfW, float halfH, float round, const Color& c);
    // Any shape given by its signed distance (negative inside), limited to a pixel rectangle.
    void shape(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
               const Color& c);

private:
    Image& image;
};
