// Base of every object in the scene. A node owns its children (deleted last
// first with it) and its two boxes; its parent is borrowed. The world matrix is
// parent world x translation x rotation, recomputed by every update, and the
// world box covers the node and its whole subtree.
#pragma once

#include "core/BoundingBox.h"
#include "core/CollisionObject.h"
#include "core/Damageable.h"
#include "core/Matrix.h"
#include "core/Vector3.h"

#include <string>
#include <vector>

class Frustrum;
class csgObject;
class Wurm;

class SceneNode : public CollisionObject, public Damageable {
public:
    explicit SceneNode(std::string name);
    ~SceneNode() override;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    virtual void render();
    virtual void renderTree(Frustrum* frustum);
    virtual void update();
    // Refuses null, a node already among the children and this node or one of
    // its ancestors; takes the node out of its previous parent's children first.
    virtual bool addChild(SceneNode* node);
    // Takes the child off the list, then destroys it; a non-child is left alone.
    virtual void deleteChild(SceneNode* node);
    // Takes the child off the list without destroying it and clears its parent.
    virtual void removeChild(SceneNode* node);
    virtual csgObject* asCsgObject();
    virtual Wurm* asWurm();
    virtual void updateBounds();

    Damageable* getDamageable() override;

    void setPosition(float x, float y, float z);
    Vector3 getPosition() const; // the local translation, not the world position
    void setRotationY(float radians);

    SceneNode* getParent() const { return parent; }
    const std::string& getName() const { return name; }

    SceneNode* parent = nullptr;
    std::vector<SceneNode*> children;
    std::string name;
    Matrix worldMatrix;
    Matrix rotationMatrix;
    Matrix translationMatrix;
    BoundingBox* localBox;
    BoundingBox* worldBox; // never null while the node lives

private:
    bool isSelfOrAncestor(const SceneNode* node) const;
};
