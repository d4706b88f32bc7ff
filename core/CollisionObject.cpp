/*
 * Hands back the stored collision type and gives collide an empty body, so colliding does nothing
 * unless a subclass overrides it.
 */
#include "core/CollisionObject.h"

#include "core/DebugLog.h"

CollisionObject::CollisionObject() {
    debugLog("Collision Object Construct\n");
}

CollisionObject::~CollisionObject() {
    debugLog("Collision Object Destruct\n");
}

int CollisionObject::getCollisionType() {
    return collisionType;
}

void CollisionObject::collide(CollisionPacket*) {}
