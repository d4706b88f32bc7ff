#include "game/DynamiteProjectile.h"

#include "core/DebugLog.h"

namespace {

const char* const FUSE_SOUND = "sound/sfx/fuse.wav";

} // namespace

DynamiteProjectile::DynamiteProjectile(Vector3 position, Vector3 launchVelocity, Weapon* firingWeapon)
    : Projectile(position, launchVelocity, firingWeapon, 5000) {
    debugLog("DynamiteProjectile constructed\n");
    addModel("dynamiteprojectile");
    enterScene(position);
    lifetime = 5000;
    playLooped(FUSE_SOUND);
}

DynamiteProjectile::~DynamiteProjectile() {
    debugLog("DynamiteProjectile destructed\n");
    stopSound(FUSE_SOUND);
}

void DynamiteProjectile::update() {
    static const BlastRecipe BLAST = {"./csg/sphereDynamite", 15.0f, 90.0f, 15.0f, true, FUSE_SOUND};
    SceneNode::update();
    // Each sweep stops it on the ground; the speed is never reset and keeps
    // growing downwards, which only matters if the ground goes.
    fly(GRAVITY);
    if (fellOut()) {
        vanish(FUSE_SOUND);
        return;
    }
    if (lifetimeOver())
        explode(BLAST);
}
