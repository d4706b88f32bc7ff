// Paints the textures of surfaces: the terrain's earth, grass and sand, the
// water, the sky dome and the skins of the models. All repeat seamlessly
// except the sky, which wraps around the dome in s only.
#pragma once

#include "tools/Image.h"

class SurfaceTextures {
public:
    static Image earth();
    static Image grass();
    static Image sand();
    static Image water();
    // s runs once around the horizon; row 0 is the nadir, the last row the zenith.
    static Image sky();
    static Image wurmSkin();
    // White eyeball with the pupil at the centre of the texture.
    static Image wurmEye();
    static Image metal();
    static Image wood();
    static Image dynamite();
    static Image beamer();
    static Image rocket();
    static Image khaki();
};
