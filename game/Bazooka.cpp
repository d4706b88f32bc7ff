/*
 * Steps one charged shot across successive updates with two flags: pressed marks a charge begun,
 * fired a rocket launched, and while fired stays set neither a new charge nor another rocket can
 * start.
 */
#include "game/Bazooka.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "game/Hud.h"
#include "game/Rocket.h"
#include "game/Wurm.h"

Bazooka::Bazooka(Team* weaponOwner) : Weapon(weaponOwner) {
    debugLog("Bazooka constructed\n");
    loadModel("bazooka");
}

Bazooka::~Bazooka() {
    debugLog("Bazooka destructed\n");
}

void Bazooka::update() {
    runUpdate(SLOT, Sight::CrosshairAndPower, nullptr, [this](bool) { return fire(); });
}

bool Bazooka::fire() {
    if (!pressed && !fired && buttonDown()) {
        chargeStart = now();
        // Nothing stops it by name: the rocket's flight sound takes over channel 1.
        playSound("sound/sfx/ROCKETPOWERUP.wav", true, 1);
        pressed = true;
    }
    if (!pressed)
        return true;
    int32_t elapsed = since(chargeStart);
    if (Hud* hud = g_moduleManager->getHud())
        hud->setPower(static_cast<float>(elapsed / 1000.0));
    // The charge is not clamped: the first update past 1000 ms launches, so 1016 ms scales the
    // look direction by 101.6, while a release at 640 ms scales it by 64.
    if (fired || (buttonDown() && elapsed <= FULL_CHARGE_MS))
        return true;
    playSound("sound/sfx/ROCKETPOWERRELEASE.wav", false, 2);
    Wurm* wurm = holder();
    Vector3 aim = wurm ? wurm->lookDirection : Vector3();
    new Rocket(muzzle(), aim * static_cast<float>(elapsed / 10.0), this);
    ++shotsFired;
    chargeStart = 0;
    fired = true;
    return true;
}
