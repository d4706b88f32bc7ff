// Test scene node of collision type 2: to a sweep it is an ellipsoid of the
// mover's radii centred at its world position. Its local box is the cube of
// half size boxHalfSize. The detector is borrowed.
#pragma once

#include "core/SceneNode.h"

class CollisionDetection;

class CollisionSphereNode : public SceneNode {
public:
    CollisionSphereNode(CollisionDetection* detector, float boxHalfSize);

    int getCollisionType() override { return 2; }
    void collide(CollisionPacket* packet) override;

    int collideCalls = 0;

private:
    CollisionDetection* detector;
};
