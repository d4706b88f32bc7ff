// The dynamite's charge: dropped with no speed, it falls, rests on the ground
// and explodes 5000 ms after the drop whatever it touched; below -5 it falls
// out without exploding. Its fuse burns as a looped sound on channel 1.
#pragma once

#include "game/Projectile.h"

class DynamiteProjectile : public Projectile {
public:
    DynamiteProjectile(Vector3 position, Vector3 velocity, Weapon* weapon);
    ~DynamiteProjectile() override;

    void update() override;
};
