#include "game/Beam.h"

#include "collision/CollisionPacket.h"
#include "core/DebugLog.h"
#include "game/Wurm.h"

Beam::Beam(Team* weaponOwner) : Weapon(weaponOwner) {
    debugLog("Beam constructed\n");
    loadModel("beamer");
    maxShots = 1;
    aimPacket = newAimPacket();
}

Beam::~Beam() {
    debugLog("Beam destructed\n");
    delete aimPacket;
}

void Beam::update() {
    runUpdate(SLOT, Sight::TargetMarker, aimPacket, [this](bool found) { return fire(found); });
}

bool Beam::fire(bool targetFound) {
    Wurm* wurm = holder();
    if (!readyToAct() || !buttonDown() || !targetFound || !wurm)
        return true;
    ++shotsFired;
    // No projectile will report: the end-of-turn wait may start at once.
    ++projectilesFinished;
    pressed = true;
    fired = true;
    Vector3 target = aimPacket->worldPosition;
    wurm->setPosition(target.x, target.y, target.z);
    // In this nested run the creature takes its new place, this weapon starts
    // its end-of-turn wait, and the creature may die (a target below the
    // death height), taking its team along. Nothing is freed before the scene
    // update is over, but from here on only the sound is touched.
    wurm->update();
    playSound("sound/sfx/Teleport.wav", false, 1);
    return false;
}
