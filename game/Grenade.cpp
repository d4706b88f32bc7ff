/*
 * Steps a bouncing body through one collision sweep per frame and cuts a crater once its time is
 * up. The sweep gets the velocity by pointer, so a bounce carries into the next frame.
 */
#include "game/Grenade.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/DebugLog.h"
#include "game/Testnode.h"

Grenade::Grenade(Vector3 position, Vector3 launchVelocity, Weapon* firingWeapon)
    : Projectile(position, launchVelocity, firingWeapon, 5000) {
    debugLog("Grenade constructed\n");
    model = new Testnode("Rocket", 0.2f);
    addChild(model);
    model->setPosition(0.0f, 0.0f, 0.0f);
    sceneRoot()->addChild(this);
    setPosition(position.x, position.y, position.z);
}

Grenade::~Grenade() {
    debugLog("Grenade destructed\n");
}

void Grenade::update() {
    SceneNode::update();
    float dt = frameSeconds();
    // The step uses the speed from before this frame's gravity.
    packet->worldPosition = worldMatrix.getTranslation();
    // With a frame of 0.02 s and an upward speed of 5, the step is 0.1 and the speed then drops to
    // 4.8.
    packet->worldVelocity = velocity * dt;
    velocity += GRAVITY * dt;
    if (collisionDetection)
        collisionDetection->collideAndBounce(packet, sceneRoot(), &velocity);
    setPosition(packet->worldPosition.x, packet->worldPosition.y, packet->worldPosition.z);
    if (lifetimeOver()) {
        cutTerrainAround("./csg/sphere", 10.0f);
        // Deletes this object, so it has to stay the last statement.
        sceneRoot()->deleteChild(this);
    }
}
