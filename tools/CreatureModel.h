// The creature "wurm": a pink worm standing on its tail end, about as big as
// its collision ellipsoid (radii 2, 5, 2 around the origin, so the ground
// under it is at y = -5), facing +Z with big eyes. Five joints carry the
// animations "idle" (a slow breathing sway, first, so it starts playing),
// "walk" and "jump" of its animation list.
#pragma once

#include "tools/Ms3dWriter.h"

class CreatureModel {
public:
    static Ms3dWriter build();
};
