/*
 * Hands the weapon base its slot and a fire callback each update; a ready weapon with the button
 * down makes one charge with zero launch velocity.
 */
#include "game/Dynamite.h"

#include "core/DebugLog.h"
#include "game/DynamiteProjectile.h"

Dynamite::Dynamite(Team* weaponOwner) : Weapon(weaponOwner) {
    debugLog("Dynamite constructed\n");
    loadModel("dynamite");
}

Dynamite::~Dynamite() {
    debugLog("Dynamite destructed\n");
}

void Dynamite::update() {
    runUpdate(SLOT, Sight::Crosshair, nullptr, [this](bool) { return fire(); });
}

bool Dynamite::fire() {
    if (!readyToAct() || !buttonDown())
        return true;
    pressed = true;
    // Not kept: the projectile enters the scene in its own constructor.
    new DynamiteProjectile(muzzle(), Vector3(0.0f, 0.0f, 0.0f), this);
    ++shotsFired;
    fired = true;
    return true;
}
