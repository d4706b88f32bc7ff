// Base of the five weapons. A team owns its weapons; while one is held it is
// also the holder creature's last child, and whoever ends that state (the
// weapon at its turn end, the team when the holder dies, the holder's
// destructor) detaches it first. The owner and the input control are borrowed.
#pragma once

#include "core/SceneNode.h"

#include <cstdint>

class InputControl;
class MS3DModel;
class Team;

class Weapon : public SceneNode {
public:
    explicit Weapon(Team* owner);
    ~Weapon() override;

    unsigned getShotsFired() const { return shotsFired; }
    void onProjectileFinished() { ++projectilesFinished; }
    // A holder that dies mid-turn hands its weapon back without counting the
    // turn as played; flags and tick counts carry over on purpose.
    void resetTurnState();

    Team* owner;
    InputControl* inputControl;
    MS3DModel* model = nullptr; // owned through the child list
    uint32_t shotsFired = 0;
    uint32_t maxShots = 1;
    uint32_t projectilesFinished = 0;
    uint32_t turnEndStart = 0;
    bool turnEnding = false;
};
