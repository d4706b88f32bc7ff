#include "game/Airstrike.h"

#include "collision/CollisionPacket.h"
#include "core/DebugLog.h"
#include "game/Rocket.h"
#include "platform/Win32Api.h"

namespace {

const double DROP_HEIGHT = 80.0;
const double SPREAD = 15.0;
const double COLUMN_STEP = 10.0;
// The small z keeps the rockets off the exact vertical, where their model
// would collapse.
const Vector3 DROP_VELOCITY(0.0f, -1.0f, 0.01f);

float spread(float value) {
    return static_cast<float>(value + (crtRand() / 32767.0 - 0.5) * SPREAD);
}

} // namespace

Airstrike::Airstrike(Team* weaponOwner) : Weapon(weaponOwner) {
    debugLog("Airstrike constructed\n");
    loadModel("airstrike");
    maxShots = 1;
    aimPacket = newAimPacket();
}

Airstrike::~Airstrike() {
    debugLog("Airstrike destructed\n");
    delete aimPacket;
}

void Airstrike::update() {
    runUpdate(SLOT, Sight::TargetMarker, aimPacket, [this](bool found) { return fire(found); });
}

bool Airstrike::fire(bool targetFound) {
    if (!readyToAct() || !buttonDown() || !targetFound)
        return true;
    pressed = true;
    fired = true;
    Vector3 top = aimPacket->worldPosition;
    top.y = static_cast<float>(top.y + DROP_HEIGHT);
    for (int i = 0; i < ROCKETS; ++i) {
        Vector3 p = top;
        // x is drawn before z: the shared random sequence depends on it.
        p.x = spread(p.x);
        p.z = spread(p.z);
        p.y = static_cast<float>(p.y + COLUMN_STEP * i);
        new Rocket(p, DROP_VELOCITY, this);
        // Every rocket counts as a shot: five against one shot a turn.
        ++shotsFired;
    }
    playSound("sound/sfx/bomber.wav", true, 1);
    return true;
}
