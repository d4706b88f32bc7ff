// Weapon slot 5: five rockets dropped in a column 80 to 120 units above where
// the aim ray from the active camera meets something, each within 7.5 units
// of it in x and z. The turn's wait starts once the first of them has ended.
// The aim packet is owned.
#pragma once

#include "game/Weapon.h"

class Airstrike : public Weapon {
public:
    static constexpr int SLOT = 4;
    static constexpr int ROCKETS = 5;

    explicit Airstrike(Team* owner);
    ~Airstrike() override;

    void update() override;

    CollisionPacket* aimPacket;

private:
    bool fire(bool targetFound);
};
