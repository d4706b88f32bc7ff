// Swept-ellipsoid collision against the triangles and spheres that scene nodes
// report through CollisionObject::collide. One module object exists; it
// registers itself and the registry owns it. A collision hook must never start
// a sweep of its own: recursionDepth belongs to the running entry point.
#pragma once

#include "collision/CollisionPacket.h"
#include "core/Vector3.h"

class SceneNode;
class BoundingBox;

class CollisionDetection {
public:
    CollisionDetection();
    ~CollisionDetection();

    void collideAndStop(CollisionPacket* packet, SceneNode* root);
    void collideAndSlide(CollisionPacket* packet, SceneNode* root);
    void collideAndBounce(CollisionPacket* packet, SceneNode* root, Vector3* velocity);

    // For collision hooks: geometry already in the packet's ellipsoid space.
    void checkTriangle(CollisionPacket* packet, const Vector3* p1, const Vector3* p2, const Vector3* p3);
    void checkSphere(CollisionPacket* packet, const Vector3* centre);

    static bool pointInTriangle(const Vector3& point, const Vector3& pa, const Vector3& pb, const Vector3& pc);
    static bool getLowestRoot(float a, float b, float c, float maxR, float* root);

private:
    Vector3 collideUntilContact(CollisionPacket* packet, Vector3 position, Vector3 velocity, SceneNode* root);
    Vector3 collideWithWorld(CollisionPacket* packet, Vector3 position, Vector3 velocity, SceneNode* root);
    void checkSceneNode(CollisionPacket* packet, SceneNode* node, BoundingBox* sweepBox);

    unsigned int recursionDepth = 0;
};
