// Weapon slot 1: a charged rocket. The charge starts when the button goes
// down and the rocket leaves when it is released or after more than 1000 ms,
// at the charge time in ms / 10 units per second.
#pragma once

#include "game/Weapon.h"

class Bazooka : public Weapon {
public:
    static constexpr int SLOT = 0;
    static constexpr int32_t FULL_CHARGE_MS = 1000;

    explicit Bazooka(Team* owner);
    ~Bazooka() override;

    void update() override;

    uint32_t chargeStart = 0;

private:
    bool fire();
};
