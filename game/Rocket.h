// The rocket of the bazooka and the air strike: falls under gravity, trails
// smoke, explodes on contact or after 5000 ms and falls out below -5. Its
// smoke trail is a child of the scene root, not of the rocket; the two are
// linked so that whichever goes first clears the other's hold on it.
#pragma once

#include "core/Matrix.h"
#include "game/Projectile.h"

class ParticleSystem;

class Rocket : public Projectile {
public:
    Rocket(Vector3 position, Vector3 velocity, Weapon* weapon);
    ~Rocket() override;

    void update() override;

    // The model's +Y along the direction; a zero or vertical direction gives
    // zero X and Z axes.
    static Matrix orientAlong(Vector3 direction);

    ParticleSystem* smoke;
};
