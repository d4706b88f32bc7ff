/*
 * Paints the display's icons into one texture of 8 x 8 cells: the crosshair and target marker in
 * column 0, the five weapon icons in column 1, and nothing in the rest. Each painter gets the
 * corner of its cell and works in coordinates centred on (32, 32), while the pen adds the offset
 * and the dark outline. Drawing order matters, because later parts and their outlines lie over
 * earlier ones.
 */
#include "tools/HudAtlas.h"

#include "tools/ShapePainter.h"

namespace {
const Color OUTLINE{0.05f, 0.05f, 0.05f, 0.9f};
const Color WHITE{1, 1, 1, 1};
const Color GREY{0.62f, 0.64f, 0.68f, 1};
const Color BROWN{0.55f, 0.33f, 0.15f, 1};
const Color OLIVE{0.38f, 0.48f, 0.26f, 1};
const Color RED{0.85f, 0.12f, 0.08f, 1};
const Color CYAN{0.35f, 0.95f, 1.0f, 1};
const Color YELLOW{1.0f, 0.9f, 0.3f, 1};

// Every icon part is drawn twice, first grown and dark, so the icons read on
// any background.
class OutlinedPen {
public:
    OutlinedPen(Image& img, float ox, float oy) : p(img), ox(ox), oy(oy) {}
    void capsule(float ax, float ay, float bx, float by, float r, const Color& c) {
        p.capsule(ox + ax, oy + ay, ox + bx, oy + by, r + 2.0f, OUTLINE);
        p.capsule(ox + ax, oy + ay, ox + bx, oy + by, r, c);
    }
    void box(float cx, float cy, float hw, float hh, float round, const Color& c) {
        // The corner radius grows with the sides, so the outline keeps an even width round the
        // corners.
        p.box(ox + cx, oy + cy, hw + 2.0f, hh + 2.0f, round + 2.0f, OUTLINE);
        p.box(ox + cx, oy + cy, hw, hh, round, c);
    }
    void circle(float cx, float cy, float r, const Color& c) {
        p.circle(ox + cx, oy + cy, r + 2.0f, OUTLINE);
        p.circle(ox + cx, oy + cy, r, c);
    }
    void ring(float cx, float cy, float r, float w, const Color& c) {
        // The width grows by 4 because a ring has two edges, which leaves 2 for the outline on
        // each.
        p.ring(ox + cx, oy + cy, r, w + 4.0f, OUTLINE);
        p.ring(ox + cx, oy + cy, r, w, c);
    }
    // Has no outline and is translucent, so it must be drawn before the icon's parts. It spans 2
    // to 62, leaving a gap between neighbouring cells.
    void backdrop() { p.box(ox + 32, oy + 32, 30, 30, 9, Color{0.1f, 0.1f, 0.12f, 0.45f}); }

private:
    ShapePainter p;
    float ox, oy;
};
} // namespace

Image HudAtlas::build() {
    Image img(8 * CELL, 8 * CELL);
    crosshair(img, 0, 0);
    targetMarker(img, 0, CELL);
    // The index is the row in the texture, so reordering this list moves the pictures.
    void (*icons[5])(Image&, float, float) = {bazooka, shotgun, dynamite, beam, airstrike};
    for (int row = 0; row < 5; ++row)
        icons[row](img, CELL, float(row * CELL));
    return img;
}

void HudAtlas::crosshair(Image& img, float ox, float oy) {
    OutlinedPen pen(img, ox, oy);
    pen.ring(32, 32, 13, 2.5f, WHITE);
    pen.capsule(32, 4, 32, 14, 1.5f, WHITE);
    pen.capsule(32, 50, 32, 60, 1.5f, WHITE);
    pen.capsule(4, 32, 14, 32, 1.5f, WHITE);
    pen.capsule(50, 32, 60, 32, 1.5f, WHITE);
    pen.circle(32, 32, 2, WHITE);
}

void HudAtlas::targetMarker(Image& img, float ox, float oy) {
    OutlinedPen pen(img, ox, oy);
    pen.ring(32, 32, 22, 3, WHITE);
    // The cross ends about 19 units from the centre, just inside the ring's inner edge at 20.5.
    pen.capsule(20, 20, 44, 44, 2, WHITE);
    pen.capsule(44, 20, 20, 44, 2, WHITE);
}

void HudAtlas::bazooka(Image& img, float ox, float oy) {
    OutlinedPen pen(img, ox, oy);
    pen.backdrop();
    // Drawn before the tube, which then covers its upper end.
    pen.capsule(26, 38, 24, 50, 3, BROWN);
    pen.capsule(8, 44, 54, 22, 6, OLIVE);
    pen.circle(56, 21, 4, RED);
}

void HudAtlas::shotgun(Image& img, float ox, float oy) {
    OutlinedPen pen(img, ox, oy);
    pen.backdrop();
    pen.box(14, 35, 9, 6, 3, BROWN);
    pen.capsule(8, 27, 58, 27, 3, GREY);
    pen.capsule(30, 33, 44, 33, 3, BROWN);
}

void HudAtlas::dynamite(Image& img, float ox, float oy) {
    OutlinedPen pen(img, ox, oy);
    pen.backdrop();
    pen.capsule(34, 24, 40, 12, 1.5f, Color{0.3f, 0.3f, 0.3f, 1});
    // Centres at 23, 32 and 41 with half width 4 leave gaps of 1, which the outlines fill as dark
    // seams.
    for (int i = 0; i < 3; ++i)
        pen.box(float(23 + 9 * i), 40, 4, 14, 3, RED);
    // Spans 18 to 46, one unit past the bundle on each side.
    pen.box(32, 40, 14, 3, 1, Color{0.2f, 0.2f, 0.2f, 1});
    pen.circle(41, 10, 4, YELLOW);
}

void HudAtlas::beam(Image& img, float ox, float oy) {
    OutlinedPen pen(img, ox, oy);
    pen.backdrop();
    pen.ring(32, 32, 21, 3, CYAN);
    pen.ring(32, 32, 12, 3, CYAN);
    pen.circle(32, 32, 4, WHITE);
}

void HudAtlas::airstrike(Image& img, float ox, float oy) {
    OutlinedPen pen(img, ox, oy);
    pen.backdrop();
    pen.capsule(34, 8, 28, 40, 4, GREY);
    pen.capsule(12, 18, 12, 30, 2.5f, GREY);
    // Drawn after the two crossing parts, so it and its outline lie over both.
    pen.capsule(10, 24, 54, 24, 4.5f, GREY);
    pen.circle(26, 48, 3.5f, Color{0.2f, 0.2f, 0.2f, 1});
    pen.circle(38, 55, 3.5f, Color{0.2f, 0.2f, 0.2f, 1});
}
