/*
 * Implements the scene tree: ownership of children, transforms passed down from the parent, and
 * bounds gathered up from the children. update sets a node's world matrix first, then updates its
 * children, then rebuilds the boxes, and renderTree relies on those boxes to skip whole subtrees.
 * Changes to position or rotation reach the world matrix only at the next update.
 */
#include "core/SceneNode.h"

#include "core/DebugLog.h"
#include "core/Frustrum.h"

#include <algorithm>

SceneNode::SceneNode(std::string nodeName) : Damageable(100.0f), name(std::move(nodeName)) {
    // The parameter has been moved from by now, so the text comes from the member.
    debugLog("Scene Node Konstruktor: %s\n", name.c_str());
    localBox = new BoundingBox();
    worldBox = new BoundingBox();
}

SceneNode::~SceneNode() {
    debugLog("Scene Node Destruktor: %s\n", name.c_str());
    delete localBox;
    delete worldBox;
    localBox = nullptr;
    worldBox = nullptr;
    // Each child leaves the list before it is destroyed, so a child's
    // destructor never sees a dangling sibling entry.
    while (!children.empty()) {
        SceneNode* child = children.back();
        children.pop_back();
        // With its parent cleared, a child's destructor cannot reach back into this half-destroyed
        // node.
        child->parent = nullptr;
        delete child;
    }
}

void SceneNode::render() {}

void SceneNode::renderTree(Frustrum* frustum) {
    // The world box covers the whole subtree, so failing here skips the children too.
    if (!frustum->boxInFrustum(worldBox->min.x, worldBox->min.y, worldBox->min.z, worldBox->max.x,
                               worldBox->max.y, worldBox->max.z))
        return;
    render();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->renderTree(frustum);
}

void SceneNode::update() {
    // Rotation acts before translation, so a node turns about its own origin: with translation (5,
    // 0, 0) and a quarter turn about y, local (0, 0, 1) lands at (6, 0, 0) under the parent.
    worldMatrix = (parent ? parent->worldMatrix : Matrix()) * translationMatrix * rotationMatrix;
    // The count is read again at every step: nodes append to this list, or
    // delete themselves from it, while they are updated.
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->update();
    // Bounds come last because they need the children's new world matrices.
    updateBounds();
}

bool SceneNode::isSelfOrAncestor(const SceneNode* node) const {
    for (const SceneNode* n = this; n; n = n->parent)
        if (n == node)
            return true;
    return false;
}

// On success this node owns the child and will delete it; on false nothing has changed and
// ownership stays where it was.
bool SceneNode::addChild(SceneNode* node) {
    // A node under itself would make every update and every walk recurse
    // without end.
    if (!node || isSelfOrAncestor(node) ||
        std::find(children.begin(), children.end(), node) != children.end())
        return false;
    if (node->parent && node->parent != this)
        node->parent->removeChild(node);
    node->parent = this;
    children.push_back(node);
    return true;
}

void SceneNode::deleteChild(SceneNode* node) {
    auto it = std::find(children.begin(), children.end(), node);
    if (it == children.end() || !node)
        return;
    children.erase(it);
    node->parent = nullptr;
    delete node;
}

void SceneNode::removeChild(SceneNode* node) {
    auto it = std::find(children.begin(), children.end(), node);
    if (it == children.end())
        return;
    children.erase(it);
    // Nothing here will delete the node now, so the caller must keep it or attach it elsewhere.
    node->parent = nullptr;
}

csgObject* SceneNode::asCsgObject() {
    return nullptr;
}

Wurm* SceneNode::asWurm() {
    return nullptr;
}

void SceneNode::updateBounds() {
    // Each pass starts again from the local box; transforming the previous world box would pile up
    // movement and old child extents.
    worldBox->set(localBox->min, localBox->max);
    BoundingBox* fresh = worldBox->transformed(worldMatrix);
    delete worldBox;
    worldBox = fresh;
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->updateBounds();
        // The child's box is already in world space and covers its own subtree, so it merges
        // without a further transform.
        worldBox->merge(*children[i]->worldBox);
    }
}

Damageable* SceneNode::getDamageable() {
    return nullptr;
}

void SceneNode::setPosition(float x, float y, float z) {
    translationMatrix.setTranslation(x, y, z);
}

Vector3 SceneNode::getPosition() const {
    return translationMatrix.getTranslation();
}

void SceneNode::setRotationY(float radians) {
    // The angle replaces the previous rotation instead of adding to it.
    rotationMatrix.setRotationY(radians);
}
