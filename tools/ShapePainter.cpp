/*
 * Circle, ring, capsule and box each hand a distance formula and a bounding rectangle to shape,
 * which does the pixel writing. The rectangles reach two pixels past the outline, because pixels
 * just outside it are still partly covered and would otherwise be cut off.
 */
#include "tools/ShapePainter.h"

#include <algorithm>
#include <cmath>

void ShapePainter::shape(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
                         const Color& c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width() - 1);
    y1 = std::min(y1, image.height() - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = distance(float(x) + 0.5f, float(y) + 0.5f);
            // The edge fades linearly over one pixel: d = -0.5 gives full cover, 0 gives half and
            // 0.5 gives none.
            image.blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void ShapePainter::circle(float cx, float cy, float r, const Color& c) {
    shape(
        int(cx - r - 2), int(cy - r - 2), int(cx + r + 2), int(cy + r + 2),
        [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, c);
}

void ShapePainter::ring(float cx, float cy, float r, float width, const Color& c) {
    float outer = r + width * 0.5f;
    shape(
        int(cx - outer - 2), int(cy - outer - 2), int(cx + outer + 2), int(cy + outer + 2),
        [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width * 0.5f; }, c);
}

void ShapePainter::capsule(float ax, float ay, float bx, float by, float r, const Color& c) {
    // The floor on len2 keeps the division below finite when both ends coincide; the result is
    // then a circle.
    float dx = bx - ax, dy = by - ay, len2 = std::max(dx * dx + dy * dy, 1e-6f);
    shape(
        int(std::min(ax, bx) - r - 2), int(std::min(ay, by) - r - 2), int(std::max(ax, bx) + r + 2),
        int(std::max(ay, by) + r + 2),
        [=](float x, float y) {
            float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0f, 1.0f);
            return std::hypot(x - (ax + dx * t), y - (ay + dy * t)) - r;
        },
        c);
}

void ShapePainter::box(float cx, float cy, float halfW, float halfH, float round, const Color& c) {
    shape(
        int(cx - halfW - 2), int(cy - halfH - 2), int(cx + halfW + 2), int(cy + halfH + 2),
        [=](float x, float y) {
            // Measures from a box shrunk by round and then grows it back, so round must not exceed
            // halfW or halfH. With halfW 10 and round 3, a point 12 to the side at centre height
            // has qx 5 and distance 2.
            float qx = std::fabs(x - cx) - (halfW - round), qy = std::fabs(y - cy) - (halfH - round);
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            return outside + std::min(std::max(qx, qy), 0.0f) - round;
        },
        c);
}
