// Weapon slot 3: drops a burning charge 3 units ahead of the holder along the
// aim. The charge plays its own fuse; the weapon is silent.
#pragma once

#include "game/Weapon.h"

class Dynamite : public Weapon {
public:
    static constexpr int SLOT = 2;

    explicit Dynamite(Team* owner);
    ~Dynamite() override;

    void update() override;

private:
    bool fire();
};
