// The shotgun's shell: flies straight at its launch speed without gravity,
// explodes on its first contact or after 1000 ms in the air. It has no model,
// no sound and no sprite, and never falls out.
#pragma once

#include "game/Projectile.h"

class ShotgunBullet : public Projectile {
public:
    ShotgunBullet(Vector3 position, Vector3 velocity, Weapon* weapon);
    ~ShotgunBullet() override;

    void update() override;
};
