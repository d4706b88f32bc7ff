/*
 * Supplies the base weapon's update with a fire step that launches one shell per accepted press
 * and counts it towards the turn's two shots.
 */
#include "game/Shotgun.h"

#include "core/DebugLog.h"
#include "game/ShotgunBullet.h"
#include "game/Wurm.h"

Shotgun::Shotgun(Team* weaponOwner) : Weapon(weaponOwner) {
    debugLog("shotgun constructed\n");
    loadModel("shotgun");
    maxShots = 2;
    // The first shot needs no wait.
    lastShotTime = now() - SHOT_SPACING_MS;
}

Shotgun::~Shotgun() {
    debugLog("Shotgun destructed\n");
}

void Shotgun::update() {
    runUpdate(SLOT, Sight::Crosshair, nullptr, [this](bool) { return fire(); });
}

bool Shotgun::fire() {
    // The wait is strict: after a shot at 10000 ms the next can go at 11501.
    if (!readyToAct() || !buttonDown() || since(lastShotTime) <= SHOT_SPACING_MS)
        return true;
    lastShotTime = now();
    pressed = true;
    Wurm* wurm = holder();
    Vector3 aim = wurm ? wurm->lookDirection : Vector3();
    // The pointer is not kept, since the shell adds itself to the scene root, which owns it.
    new ShotgunBullet(muzzle(), aim * SHELL_SPEED, this);
    ++shotsFired;
    fired = true;
    playSound("sound/sfx/ShotGunFire.wav", false, 1);
    return true;
}
