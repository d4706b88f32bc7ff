// The creature's five held weapons, the two projectiles and the sky dome.
// Weapons sit at the creature's right side and point along +Z from its origin
// (they tilt about X with the aim); the rocket's long axis is +Y, about one
// unit across; the sky is a ball around the origin seen from inside, lit by
// its own emission.
#pragma once

#include "tools/Ms3dWriter.h"

class PropModels {
public:
    static const double SKY_RADIUS;

    static Ms3dWriter bazooka();
    static Ms3dWriter shotgun();
    static Ms3dWriter dynamite();
    static Ms3dWriter beamer();
    static Ms3dWriter airstrike();
    static Ms3dWriter rocket();
    static Ms3dWriter dynamiteProjectile();
    static Ms3dWriter sky();
};
