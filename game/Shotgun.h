// Weapon slot 2: two straight shots a turn, each needing its own press and
// more than 1500 ms after the one before.
#pragma once

#include "game/Weapon.h"

class Shotgun : public Weapon {
public:
    static constexpr int SLOT = 1;
    static constexpr int32_t SHOT_SPACING_MS = 1500;
    static constexpr float SHELL_SPEED = 1000.0f;

    explicit Shotgun(Team* owner);
    ~Shotgun() override;

    void update() override;

    uint32_t lastShotTime;

private:
    bool fire();
};
