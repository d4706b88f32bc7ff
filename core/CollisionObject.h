// First base of every scene node: its collision type (0 none, 1 a triangle
// mesh, 2 a sphere) and the hook the collision sweep calls for nodes of a type
// other than 0 whose world box meets the sweep.
#pragma once

struct CollisionPacket;

class CollisionObject {
public:
    CollisionObject();
    ~CollisionObject();

    virtual int getCollisionType();
    virtual void collide(CollisionPacket* packet);

protected:
    int collisionType = 0;
};
