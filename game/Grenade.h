// A bouncing projectile with a small cube for a body: it bounces off what it
// meets and after 5000 ms cuts a crater, with no damage, sprite or sound.
// Nothing in the game fires one.
#pragma once

#include "game/Projectile.h"

class Grenade : public Projectile {
public:
    Grenade(Vector3 position, Vector3 velocity, Weapon* weapon);
    ~Grenade() override;

    void update() override;
};
