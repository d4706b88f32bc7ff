/*
 * Gives a sweep a fixed list of triangles, moved to world space and then scaled by the mover's
 * radii.
 */
#include "CollisionTriangleNode.h"

#include "collision/CollisionDetection.h"

CollisionTriangleNode::CollisionTriangleNode(CollisionDetection* collisionDetector,
                                             std::vector<Triangle> tris)
    : SceneNode("triangles"), detector(collisionDetector), triangles(std::move(tris)) {
    // Without triangles there is no first corner to start from, so the box stays as the base class
    // made it.
    if (triangles.empty())
        return;
    // Starting from a real corner keeps the box's earlier contents out of the result.
    localBox->set(triangles[0][0], triangles[0][0]);
    for (const Triangle& t : triangles)
        for (const Vector3& p : t)
            localBox->addPoint(p);
}

void CollisionTriangleNode::collide(CollisionPacket* packet) {
    ++collideCalls;
    for (const Triangle& t : triangles) {
        Vector3 e[3];
        for (int i = 0; i < 3; ++i)
            e[i] = (worldMatrix * t[i]) / packet->ellipsoidRadius;
        detector->checkTriangle(packet, &e[0], &e[1], &e[2]);
    }
}
