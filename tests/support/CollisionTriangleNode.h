// Test scene node of collision type 1 that reports a fixed list of triangles,
// given in its local coordinates, to the collision sweep. Its local box covers
// the triangles. The detector is borrowed.
#pragma once

#include "core/SceneNode.h"
#include "core/Vector3.h"

#include <array>
#include <vector>

class CollisionDetection;

class CollisionTriangleNode : public SceneNode {
public:
    using Triangle = std::array<Vector3, 3>;

    CollisionTriangleNode(CollisionDetection* detector, std::vector<Triangle> triangles);

    int getCollisionType() override { return 1; }
    void collide(CollisionPacket* packet) override;

    int collideCalls = 0;

private:
    CollisionDetection* detector;
    std::vector<Triangle> triangles;
};
