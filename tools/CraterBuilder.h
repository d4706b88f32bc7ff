// Builds the crater solids the explosions subtract from the terrain: closed
// balls around the origin, wound outward, textured like the terrain's earth so
// that the walls they leave match group 0.
#pragma once

#include "tools/CsgWriter.h"

class CraterBuilder {
public:
    // rings >= 3 bands from pole to pole, segments >= 3 around; every corner
    // lies on the sphere of the given radius.
    static CsgWriter ball(double radius, int rings, int segments);
};
