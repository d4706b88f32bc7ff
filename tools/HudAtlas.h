// Paints the display's atlas: 8 x 8 cells of 64 pixels. Column 0 row 0 holds
// the crosshair, column 0 row 1 the target marker, column 1 rows 0 to 4 the
// weapon icons in hotkey order (bazooka, shotgun, dynamite, beam, air strike).
// Row r covers t = r / 8 .. (r + 1) / 8, so row 0 is the first file rows, and
// the display draws the smaller t at the top: the file's first row is up.
#pragma once

#include "tools/Image.h"

class HudAtlas {
public:
    static const int CELL = 64;

    static Image build();

private:
    static void crosshair(Image& img, float ox, float oy);
    static void targetMarker(Image& img, float ox, float oy);
    static void bazooka(Image& img, float ox, float oy);
    static void shotgun(Image& img, float ox, float oy);
    static void dynamite(Image& img, float ox, float oy);
    static void beam(Image& img, float ox, float oy);
    static void airstrike(Image& img, float ox, float oy);
};
