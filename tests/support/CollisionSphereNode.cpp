/*
 * Gives a sweep one sphere to hit and counts how often it is asked.
 */
#include "CollisionSphereNode.h"

#include "collision/CollisionDetection.h"

CollisionSphereNode::CollisionSphereNode(CollisionDetection* collisionDetector, float boxHalfSize)
    : SceneNode("sphere"), detector(collisionDetector) {
    localBox->set(Vector3(-boxHalfSize, -boxHalfSize, -boxHalfSize),
                  Vector3(boxHalfSize, boxHalfSize, boxHalfSize));
}

void CollisionSphereNode::collide(CollisionPacket* packet) {
    ++collideCalls;
    // Dividing by the mover's radii puts the centre in the space where the mover is a unit sphere.
    Vector3 centre = worldMatrix.getTranslation() / packet->ellipsoidRadius;
    detector->checkSphere(packet, &centre);
}
