// A weapon of a team with its ammunition: -1 is unlimited and never counted
// down, 0 is empty. Owned by its Team, which also owns the weapon.
#pragma once

class Weapon;

struct WeaponSlot {
    Weapon* weapon = nullptr;
    int ammo = 0;
};
