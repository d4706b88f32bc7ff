#include "game/Rocket.h"

#include "collision/CollisionPacket.h"
#include "core/DebugLog.h"
#include "game/ParticleSystem.h"

namespace {

const char* const FLIGHT_SOUND = "sound/sfx/Missile.wav";

} // namespace

Rocket::Rocket(Vector3 position, Vector3 launchVelocity, Weapon* firingWeapon)
    : Projectile(position, launchVelocity, firingWeapon, 5000) {
    debugLog("Rocket constructed\n");
    addModel("rocket");
    smoke = new ParticleSystem("smoke");
    smoke->link(&smoke);
    sceneRoot()->addChild(smoke);
    enterScene(position);
    // Every rocket shares this one stream: the first to end silences them all.
    playLooped(FLIGHT_SOUND);
}

Rocket::~Rocket() {
    stopSound(FLIGHT_SOUND);
    debugLog("Rocket destructed\n");
    // The trail fades on its own from here.
    if (smoke)
        smoke->link(nullptr);
}

Matrix Rocket::orientAlong(Vector3 direction) {
    Vector3 y = direction;
    y.normalize();
    Vector3 x = y.cross(Vector3(0.0f, 1.0f, 0.0f));
    x.normalize();
    Vector3 z = y.cross(x);
    z.normalize();
    Matrix m;
    const Vector3* axes[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c) {
        m.m[4 * c] = axes[c]->x;
        m.m[4 * c + 1] = axes[c]->y;
        m.m[4 * c + 2] = axes[c]->z;
    }
    return m;
}

void Rocket::update() {
    static const BlastRecipe BLAST = {"./csg/sphere", 10.0f, 80.0f, 10.0f, true, FLIGHT_SOUND};
    SceneNode::update();
    // The heading of this step is the velocity before its gravity.
    rotationMatrix = orientAlong(velocity);
    fly(GRAVITY);
    if (smoke)
        smoke->emit(getPosition());
    if (fellOut()) {
        vanish(FLIGHT_SOUND);
        return;
    }
    if (packet->foundCollision || lifetimeOver())
        explode(BLAST);
}
