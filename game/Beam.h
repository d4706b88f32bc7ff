// Weapon slot 4: teleports the holder to where the aim ray from the active
// camera meets something, and runs the holder's update once more at once so
// that the creature, its cameras and this weapon take the new place in this
// frame. The aim packet is owned.
#pragma once

#include "game/Weapon.h"

class Beam : public Weapon {
public:
    static constexpr int SLOT = 3;

    explicit Beam(Team* owner);
    ~Beam() override;

    void update() override;

    CollisionPacket* aimPacket;

private:
    bool fire(bool targetFound);
};
