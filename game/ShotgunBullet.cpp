/*
 * Moves a shell with the base class's sweep and ends it with a small blast.
 */
#include "game/ShotgunBullet.h"

#include "collision/CollisionPacket.h"
#include "core/DebugLog.h"

ShotgunBullet::ShotgunBullet(Vector3 position, Vector3 launchVelocity, Weapon* firingWeapon)
    : Projectile(position, launchVelocity, firingWeapon, 5000) {
    debugLog("ShotgunBullet constructed\n");
    enterScene(position);
    // Replaces the 5000 ms passed to the base; at 1000 units per second the shell covers roughly
    // 1000 units.
    lifetime = 1000;
}

ShotgunBullet::~ShotgunBullet() {
    debugLog("ShotgunBullet destructed\n");
}

void ShotgunBullet::update() {
    static const BlastRecipe BLAST = {"./csg/shotgunsphere", 3.5f, 50.0f, 3.5f, false, nullptr};
    SceneNode::update();
    fly(Vector3(0.0f, 0.0f, 0.0f));
    if (packet->foundCollision || lifetimeOver())
        explode(BLAST);
}
