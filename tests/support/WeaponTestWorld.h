// A small game for the weapon, projectile and effect tests: a GL window (the
// display and the fonts need one), the engine modules in the registry, the
// Hud, a scene root, the recording sound stand-in and a scripted clock. A frame
// runs like the game's own: the Hud reset, the scene update, the deferred
// deletions, the input update, the timer. Runs in the data folder, so the
// crater solids, models and textures are the generated ones; terrain slabs are
// written to a scratch folder. Needs a display: run under xvfb-run.
#pragma once

#include "support/GLTestContext.h"
#include "support/RecordingSound.h"
#include "support/TempDir.h"

#include "core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Hud;
class SceneNode;
class Team;
class TeamManager;
class Weapon;
class Wurm;
class csgObject;

class WeaponTestWorld {
public:
    WeaponTestWorld();
    ~WeaponTestWorld();
    WeaponTestWorld(const WeaponTestWorld&) = delete;
    WeaponTestWorld& operator=(const WeaponTestWorld&) = delete;

    bool ok() const { return context->ok(); }

    // Advances the clock by ms and runs one frame.
    void frame(uint32_t ms = 10);
    void frames(int count, uint32_t ms = 10);
    // The tick the next frame's weapons and projectiles read as "now".
    uint32_t frameTick() const;

    void buttonDown();
    void buttonUp();
    void key(int virtualKey, bool down);

    // A flat box of terrain from (x0, bottomY, z0) to (x1, topY, z1), in the root.
    csgObject* addSlab(float x0, float z0, float x1, float z1, float topY, float bottomY = -40.0f);
    // The ground height a downward sweep of a creature-sized body finds at (x, z).
    float groundAt(float x, float z) const;

    // A team of count creatures dropped over the terrain in the root, added
    // to the team manager (made on first use).
    Team* addTeam(const std::string& name, unsigned count);
    void startTurns();
    // The usual duel: a wide slab at height 0, teams A and B of one creature
    // each; B plays first, standing at (0, 6, 0) and looking along +z, A
    // waits at (-40, 6, -40). Returns B's creature.
    Wurm* startDuel(Team** teamA, Team** teamB);
    // Puts the creature at p and lets it settle for a few frames.
    void place(Wurm* wurm, Vector3 p);
    // Attaches the weapon as the team's selection would.
    void hold(Wurm* wurm, Weapon* weapon);
    Weapon* slotWeapon(Team* team, int slot) const;
    int slotAmmo(Team* team, int slot) const;

    SceneNode* root() const;
    Hud* hud() const;
    TeamManager* teams() const;
    Wurm* activeWurm() const;

    // Direct children of the root of one kind, in scene order.
    template <class T> std::vector<T*> inScene() const {
        std::vector<T*> found;
        for (SceneNode* child : rootChildren())
            if (T* match = dynamic_cast<T*>(child))
                found.push_back(match);
        return found;
    }

    RecordingSound& sound() { return recorder; }

    static uint32_t clock;

private:
    const std::vector<SceneNode*>& rootChildren() const;

    std::unique_ptr<GLTestContext> context;
    TempDir folder;
    RecordingSound recorder;
    int slabs = 0;
};
