/*
 * Checks how a scene tree owns, updates and draws its nodes. The tests build small trees on the
 * heap under a root, change them through addChild, removeChild and deleteChild, and compare the
 * child lists, parent pointers and destruction order. ProbeNode supplies the evidence: it counts
 * calls, logs its name when destroyed, and can change the tree from inside an update. The box and
 * drawing tests must call update first, because it fills the world matrices and boxes they read.
 */
#include "core/SceneNode.h"
#include "core/Frustrum.h"
#include "support/MathExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {
// A node that notes its updates, drawings and destruction, and can run an
// action in its update.
class ProbeNode : public SceneNode {
public:
    // Without a log the node is destroyed silently, which suits the tests that only count updates
    // or drawings.
    ProbeNode(std::string name, std::vector<std::string>* destroyed = nullptr)
        : SceneNode(std::move(name)), destroyed(destroyed) {}
    // This body runs before the SceneNode destructor, which is what destroys the children. A node
    // therefore logs its name ahead of its whole subtree.
    ~ProbeNode() override {
        if (destroyed)
            destroyed->push_back(name);
        // The node must already be off its former parent's list.
        if (formerParent)
            stillListed = std::count(formerParent->children.begin(), formerParent->children.end(), this);
        // The result goes to a counter outside the node, since stillListed dies with it. Several
        // nodes can add to the same counter, and 0 at the end means none of them was still listed.
        if (listedCount)
            *listedCount += stillListed;
    }
    // An action replaces the base update, so one that needs matrices, boxes or child updates must
    // call SceneNode::update itself. The count is raised first because the action may delete this
    // node, and no member is touched after it returns.
    void update() override {
        ++updates;
        if (action)
            action(this);
        else
            SceneNode::update();
    }
    void render() override { ++renders; }

    std::vector<std::string>* destroyed;
    std::function<void(ProbeNode*)> action;
    // Set by a test once the tree is built, and read in the destructor. The former parent's child
    // list must still exist then. It does even while that parent is being destroyed, because the
    // list belongs to its SceneNode part, which goes last.
    SceneNode* formerParent = nullptr;
    int* listedCount = nullptr;
    long stillListed = 0;
    int updates = 0;
    int renders = 0;
};

// The tolerance absorbs the float rounding that a rotation leaves in the corners.
void expectBox(const BoundingBox& b, const Vector3& min, const Vector3& max) {
    expectBoxNear(b, min, max, 1e-5f);
}

// Returns a snapshot by value, so it can be compared with a list written out in the test and does
// not follow later changes to the node.
std::vector<SceneNode*> childrenOf(const SceneNode& n) {
    return n.children;
}
} // namespace

TEST(SceneNode, NewNodeIsFreeStandingWithIdentityAndEmptyBoxes) {
    SceneNode node("n");
    EXPECT_EQ(node.parent, nullptr);
    EXPECT_TRUE(node.children.empty());
    EXPECT_EQ(node.name, "n");
    EXPECT_EQ(node.getHealth(), 100.0f);
    EXPECT_EQ(node.getCollisionType(), 0);
    EXPECT_EQ(node.getDamageable(), nullptr);
    EXPECT_EQ(node.asCsgObject(), nullptr);
    EXPECT_EQ(node.asWurm(), nullptr);
    EXPECT_TRUE(node.localBox->isEmpty());
    EXPECT_TRUE(node.worldBox->isEmpty());
}

// The three refusals guard the ownership tree: a child listed twice would be deleted twice, and a
// cycle would leave update and destruction without an end.
TEST(SceneNode, AddChildRefusesDuplicatesNullAndCycles) {
    SceneNode root("root");
    // Children come from the heap because their parent deletes them when it is destroyed. The root
    // itself can live on the stack.
    SceneNode* child = new SceneNode("child");
    EXPECT_TRUE(root.addChild(child));
    EXPECT_FALSE(root.addChild(child));
    EXPECT_EQ(childrenOf(root), std::vector<SceneNode*>{child});
    EXPECT_EQ(child->parent, &root);
    EXPECT_FALSE(root.addChild(nullptr));
    EXPECT_FALSE(root.addChild(&root)) << "a node under itself";
    EXPECT_FALSE(child->addChild(&root)) << "an ancestor under its descendant";
    EXPECT_EQ(root.parent, nullptr);
}

// Adding to a second parent must unlist the child from the first, or both destructors would delete
// it.
TEST(SceneNode, AddChildTakesTheNodeFromItsPreviousParent) {
    SceneNode first("first"), second("second");
    SceneNode* child = new SceneNode("child");
    first.addChild(child);
    EXPECT_TRUE(second.addChild(child));
    EXPECT_TRUE(first.children.empty()) << "no double ownership";
    EXPECT_EQ(child->parent, &second);
}

TEST(SceneNode, RemoveChildKeepsTheNodeAndClearsItsParent) {
    // Declared before the root, so the log still exists when the root's destructor destroys the
    // remaining children and they write to it.
    std::vector<std::string> destroyed;
    SceneNode root("root");
    auto* a = new ProbeNode("a", &destroyed);
    auto* b = new ProbeNode("b", &destroyed);
    auto* c = new ProbeNode("c", &destroyed);
    root.addChild(a);
    root.addChild(b);
    root.addChild(c);
    root.removeChild(b);
    EXPECT_EQ(childrenOf(root), (std::vector<SceneNode*>{a, c}));
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_TRUE(destroyed.empty());
    root.removeChild(b); // not a child any more: nothing changes
    EXPECT_EQ(childrenOf(root), (std::vector<SceneNode*>{a, c}));
    // Removal hands ownership back to the caller, so the root will not free this node.
    delete b;
}

// The log reads b, b2, b1: b writes its own name first, then its children go from last to first.
// The siblings a and c keep their order in the root's list.
TEST(SceneNode, DeleteChildDestroysTheSubtreeAfterUnlistingIt) {
    std::vector<std::string> destroyed;
    int listed = 0;
    SceneNode root("root");
    auto* a = new ProbeNode("a", &destroyed);
    auto* b = new ProbeNode("b", &destroyed);
    auto* c = new ProbeNode("c", &destroyed);
    auto* b1 = new ProbeNode("b1", &destroyed);
    auto* b2 = new ProbeNode("b2", &destroyed);
    for (ProbeNode* n : {a, b, c})
        root.addChild(n);
    b->addChild(b1);
    b->addChild(b2);
    // The parents are noted only now, after all the addChild calls, because a node's parent is
    // null until it has been added.
    for (ProbeNode* n : {b, b1, b2}) {
        n->formerParent = n->parent;
        n->listedCount = &listed;
    }
    root.deleteChild(b);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b", "b2", "b1"}));
    EXPECT_EQ(listed, 0) << "each node left its parent's list before it was destroyed";
    EXPECT_EQ(childrenOf(root), (std::vector<SceneNode*>{a, c}));
}

// The stranger lives on the stack, so deleting it would be an error in itself. Its own entry
// reaches the log only at the end of the scope, after the expectations.
TEST(SceneNode, DeleteChildOfANonChildDoesNothing) {
    std::vector<std::string> destroyed;
    SceneNode root("root");
    auto* a = new ProbeNode("a", &destroyed);
    root.addChild(a);
    ProbeNode stranger("stranger", &destroyed);
    root.deleteChild(&stranger);
    root.deleteChild(nullptr);
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(childrenOf(root), std::vector<SceneNode*>{a});
}

// The root logs first, then its last child b, then a, and below a the later child a2 before a1.
// The whole subtree of a node is finished before the sibling in front of it starts.
TEST(SceneNode, DestroyingATreeGoesLastChildFirstDepthFirst) {
    std::vector<std::string> destroyed;
    int listed = 0;
    auto* root = new ProbeNode("root", &destroyed);
    auto* a = new ProbeNode("a", &destroyed);
    auto* b = new ProbeNode("b", &destroyed);
    auto* a1 = new ProbeNode("a1", &destroyed);
    auto* a2 = new ProbeNode("a2", &destroyed);
    root->addChild(a);
    root->addChild(b);
    a->addChild(a1);
    a->addChild(a2);
    for (ProbeNode* n : {a, b, a1, a2}) {
        n->formerParent = n->parent;
        n->listedCount = &listed;
    }
    delete root;
    EXPECT_EQ(destroyed, (std::vector<std::string>{"root", "b", "a", "a2", "a1"}));
    EXPECT_EQ(listed, 0);
}

// The quarter turn takes the child's (1, 2, 3) to (3, 2, -1), and the parent's offset of 10 makes
// it (13, 2, -1). The child's box reaches 1 to each side of that point. The parent's box joins the
// child's with the point (10, 0, 0), which lowers its minimum x from 12 to 10.
TEST(SceneNode, WorldMatrixAndBoxesOfARotatedAndTranslatedParent) {
    SceneNode parent("parent");
    parent.setPosition(10, 0, 0);
    parent.setRotationY(static_cast<float>(M_PI / 2)); // +z turns toward +x
    auto* child = new SceneNode("child");
    parent.addChild(child);
    child->setPosition(1, 2, 3);
    child->localBox->set(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    parent.update();

    const Vector3 world = child->worldMatrix.getTranslation();
    EXPECT_NEAR(world.x, 13, 1e-5f);
    EXPECT_NEAR(world.y, 2, 1e-5f);
    EXPECT_NEAR(world.z, -1, 1e-5f);
    EXPECT_EQ(child->getPosition(), Vector3(1, 2, 3)) << "the local position";
    expectBox(*child->worldBox, Vector3(12, 1, -2), Vector3(14, 3, 0));
    // The parent's own empty box becomes the point of its position, which counts.
    expectBox(*parent.worldBox, Vector3(10, 0, -2), Vector3(14, 3, 0));
}

TEST(SceneNode, WorldBoxesOfRootAndChild) {
    SceneNode root("root");
    root.update();
    EXPECT_TRUE(root.worldBox->isEmpty());
    auto* child = new SceneNode("child");
    root.addChild(child);
    child->setPosition(5, 0, 0);
    child->localBox->set(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    root.update();
    // The root's own empty box adds no point here: the minimum x is 4, not the 0 of the root's
    // position.
    expectBox(*root.worldBox, Vector3(4, -1, -1), Vector3(6, 1, 1));

    SceneNode parent("parent");
    parent.setPosition(10, 0, 0);
    auto* inner = new SceneNode("inner");
    parent.addChild(inner);
    inner->setPosition(1, 2, 3);
    parent.update();
    EXPECT_EQ(inner->getPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(inner->worldMatrix.getTranslation(), Vector3(11, 2, 3));
    // An empty local box gives a world box of no size at the node's world position, so minimum and
    // maximum are equal.
    expectBox(*inner->worldBox, Vector3(11, 2, 3), Vector3(11, 2, 3));
}

// The root walks its children by index. When the node at index 1 deletes itself, next slides from
// 2 to 1 while the walk goes on to 2, where last now stands. The second pass reaches all three, so
// next has 1 update and last has 2.
TEST(SceneNode, NodeDeletingItselfMakesItsNextSiblingWaitAFrame) {
    SceneNode root("root");
    auto* first = new ProbeNode("first");
    auto* leaving = new ProbeNode("leaving");
    auto* next = new ProbeNode("next");
    auto* last = new ProbeNode("last");
    for (ProbeNode* n : {first, leaving, next, last})
        root.addChild(n);
    leaving->action = [](ProbeNode* self) { self->parent->deleteChild(self); };
    root.update();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(next->updates, 0) << "it moved into the index just visited";
    EXPECT_EQ(last->updates, 1);
    EXPECT_EQ(childrenOf(root), (std::vector<SceneNode*>{first, next, last}));
    root.update();
    EXPECT_EQ(next->updates, 1);
    EXPECT_EQ(last->updates, 2);
}

// The walk must look at the list's current length on each step. The spawned node lands at index 1
// while index 0 is being updated, and is still reached with its matrix computed in this pass.
TEST(SceneNode, NodeAppendedToTheRootDuringTheUpdateIsUpdatedInTheSamePass) {
    SceneNode root("root");
    auto* spawner = new ProbeNode("spawner");
    root.addChild(spawner);
    ProbeNode* spawned = nullptr;
    spawner->action = [&spawned](ProbeNode* self) {
        // Spawns once only, as the action runs again on each later update of the spawner.
        if (!spawned) {
            spawned = new ProbeNode("spawned");
            spawned->setPosition(0, 7, 0);
            self->parent->addChild(spawned);
        }
        // The qualified call goes straight to the base version. A plain update() would come back
        // to ProbeNode::update and run this action without end.
        self->SceneNode::update();
    };
    root.update();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->updates, 1);
    EXPECT_EQ(spawned->worldMatrix.getTranslation(), Vector3(0, 7, 0));
}

// With two identity matrices the frustum is the cube from -1 to 1. The first box lies within it,
// while the second spans x from 4.5 to 5.5 and is skipped together with the child below it.
TEST(SceneNode, RenderTreeSkipsSubtreesOutsideTheFrustum) {
    Frustrum unitCube;
    unitCube.calculate(Matrix(), Matrix());
    SceneNode root("root");
    auto* inside = new ProbeNode("inside");
    auto* outside = new ProbeNode("outside");
    auto* below = new ProbeNode("below");
    root.addChild(inside);
    root.addChild(outside);
    outside->addChild(below);
    inside->localBox->set(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f));
    outside->setPosition(5, 0, 0);
    outside->localBox->set(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f));
    root.update();
    root.renderTree(&unitCube);
    EXPECT_EQ(inside->renders, 1);
    EXPECT_EQ(outside->renders, 0);
    EXPECT_EQ(below->renders, 0);

    // The switch is global, so it goes back on directly after the drawing and before any
    // expectation, leaving culling enabled for the tests that follow.
    g_frustumCullingEnabled = false;
    root.renderTree(&unitCube);
    g_frustumCullingEnabled = true;
    EXPECT_EQ(outside->renders, 1);
    EXPECT_EQ(below->renders, 1);
}

TEST(Damageable, TakeDamageNeverGoesBelowZero) {
    struct Case {
        float start, amount, left;
    };
    const Case cases[] = {{100, 30, 70}, {100, 150, 0}, {0, 10, 0}, {30, 30, 0}};
    for (const Case& c : cases) {
        SceneNode node("n");
        // A new node has 100 health, so the start value is reached by damage: for {30, 30, 0} the
        // first call takes 70 and leaves 30, and the second takes 30 and leaves exactly 0. For
        // {100, 150, 0} the result stops at 0 instead of -50.
        node.takeDamage(100 - c.start);
        node.takeDamage(c.amount);
        EXPECT_EQ(node.getHealth(), c.left) << c.start << " - " << c.amount;
    }
}
