// Base of the five weapons. A team owns its weapons; while one is held it is
// also the holder creature's last child, and whoever ends that state (the
// weapon at its turn end, the team when the holder dies, the holder's
// destructor) detaches it first. The owner, the input control and the holder
// are borrowed. The projectiles a weapon fires belong to the scene root; they
// report their end through onProjectileFinished, and a weapon destroyed while
// some still fly detaches them so that they report to nobody.
#pragma once

#include "core/SceneNode.h"
#include "core/Vector3.h"

#include <cstdint>
#include <vector>

class InputControl;
class MS3DModel;
class Projectile;
class Team;
class Wurm;
struct CollisionPacket;

class Weapon : public SceneNode {
public:
    explicit Weapon(Team* owner);
    ~Weapon() override;

    unsigned getShotsFired() const { return shotsFired; }
    void onProjectileFinished() { ++projectilesFinished; }
    // A holder that dies mid-turn hands its weapon back without counting the
    // turn as played; flags and tick counts carry over on purpose, and a
    // projectile still in flight reports to the next use.
    void resetTurnState();

    // Kept by the projectiles themselves from construction to destruction.
    void trackProjectile(Projectile* projectile);
    void untrackProjectile(Projectile* projectile);
    size_t projectilesInFlight() const { return inFlight.size(); }

    Team* owner;
    InputControl* inputControl;
    MS3DModel* model = nullptr; // owned through the child list
    uint32_t shotsFired = 0;
    uint32_t maxShots = 1;
    uint32_t projectilesFinished = 0;
    uint32_t turnEndStart = 0;
    bool turnEnding = false;
    // Set when the button starts the action and when it has been carried
    // out; both are cleared together once the button is up again, so a held
    // button never acts twice.
    bool pressed = false;
    bool fired = false;

    static constexpr int32_t TURN_END_WAIT_MS = 2000;

protected:
    enum class Sight { Crosshair, CrosshairAndPower, TargetMarker };

    // The update all five share. fire runs while shots remain and gets
    // whether the aim ray (run first when aimPacket is given) found a target;
    // it returns false when this weapon may no longer be touched.
    template <class Fire> void runUpdate(int slot, Sight sight, CollisionPacket* aimPacket, Fire fire) {
        if (!beginUpdate(slot, sight))
            return;
        if (shotsFired >= maxShots) {
            runTurnEnd(slot);
            return;
        }
        bool targetFound = aimPacket && aim(aimPacket);
        if (fire(targetFound))
            releaseWhenButtonUp();
    }

    void loadModel(const char* modelName);
    Wurm* holder() const;
    Vector3 muzzle() const;
    bool buttonDown() const;
    bool readyToAct() const { return !pressed && !fired; }
    static uint32_t now();
    static int32_t since(uint32_t tick);
    static void playSound(const char* file, bool loop, int channel);
    static CollisionPacket* newAimPacket();

private:
    // False when a targeted weapon has no camera or no holder to aim from.
    bool beginUpdate(int slot, Sight sight);
    bool aim(CollisionPacket* aimPacket);
    void releaseWhenButtonUp();
    void runTurnEnd(int slot);
    void passTurn();

    std::vector<Projectile*> inFlight;
};
