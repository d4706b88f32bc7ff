// The area damage of one explosion: made by an exploding projectile, applied
// once to the scene root and thrown away. It lowers the health of every node
// that can take damage within its reach and pushes the creatures among them
// away from the centre by writing their jump state.
#pragma once

#include "core/Vector3.h"

class SceneNode;

class Blast {
public:
    Blast(Vector3 centre, float damage, float radius);

    // Walks node and all of its descendants, depth first.
    void apply(SceneNode* node);

    Vector3 centre;
    float damage;
    float radius;

private:
    void hit(SceneNode* node);
};
