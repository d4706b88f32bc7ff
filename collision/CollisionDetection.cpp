#include "collision/CollisionDetection.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"

CollisionDetection::CollisionDetection() {
    g_moduleManager->setCollisionDetection(this);
    debugLog("Collision Detection constructed\n");
}

CollisionDetection::~CollisionDetection() { debugLog("Collision Detection destructed\n"); }

void CollisionDetection::checkTriangle(CollisionPacket*, const Vector3*, const Vector3*, const Vector3*) {}

void CollisionDetection::checkSphere(CollisionPacket*, const Vector3*) {}
