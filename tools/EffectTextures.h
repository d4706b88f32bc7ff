// Paints the effect sprites: the explosion's 5 x 5 sheet (frame i in column
// i mod 5 and row i div 5, row 0 at the top of the file, a fireball that swells
// and turns to smoke, transparent between the cells) and the smoke trail's puff.
#pragma once

#include "tools/Image.h"

class EffectTextures {
public:
    static const int EXPLOSION_FRAMES = 25;

    static Image explosion();
    static Image smoke();
    // The colour of one explosion frame at a point of its cell (0..1 each way).
    static Color explosionFrame(int frame, float x, float y);
};
