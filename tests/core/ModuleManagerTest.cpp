/*
 * Checks the module registry: its slots start out null, and deleting the registry deletes what its
 * slots hold at that moment. The scene root slot is used for the ownership checks, because a node
 * can report its own destruction.
 */
#include "core/ModuleManager.h"

#include "core/SceneNode.h"

#include <gtest/gtest.h>

namespace {

// The flag lives outside the node so that it can be read after the node is gone, and it must
// outlive the node.
struct WatchedNode : SceneNode {
    explicit WatchedNode(bool* alive) : SceneNode("watched"), alive(alive) { *alive = true; }
    ~WatchedNode() override { *alive = false; }
    bool* alive;
};

class ModuleManagerTeardown : public ::testing::Test {
protected:
    void SetUp() override { g_moduleManager = new ModuleManager; }
    void TearDown() override {
        // A test may already have deleted the registry and set the pointer to null; deleting null
        // does nothing.
        delete g_moduleManager;
        g_moduleManager = nullptr;
    }
};

} // namespace

TEST(ModuleManager, NewRegistryAnswersNullEverywhere) {
    ModuleManager registry;
    EXPECT_EQ(registry.getRenderer(), nullptr);
    EXPECT_EQ(registry.getTextureManager(), nullptr);
    EXPECT_EQ(registry.getInputControl(), nullptr);
    EXPECT_EQ(registry.getTimer(), nullptr);
    EXPECT_EQ(registry.getTextureLoader(), nullptr);
    EXPECT_EQ(registry.getCollisionDetection(), nullptr);
    EXPECT_EQ(registry.getCamera(), nullptr);
    EXPECT_EQ(registry.getSceneRoot(), nullptr);
    EXPECT_EQ(registry.getTeamManager(), nullptr);
    EXPECT_EQ(registry.getHud(), nullptr);
    EXPECT_EQ(registry.getSoundControl(), nullptr);
}

TEST_F(ModuleManagerTeardown, SlotSetTwiceDeletesOnlyTheSecond) {
    bool firstAlive = false;
    bool secondAlive = false;
    auto* first = new WatchedNode(&firstAlive);
    g_moduleManager->setSceneRoot(first);
    // Replacing a slot does not delete the old node, so the test has to free it at the end.
    g_moduleManager->setSceneRoot(new WatchedNode(&secondAlive));
    EXPECT_TRUE(firstAlive);
    delete g_moduleManager;
    g_moduleManager = nullptr;
    EXPECT_TRUE(firstAlive);
    EXPECT_FALSE(secondAlive);
    delete first;
}

TEST_F(ModuleManagerTeardown, SetterAcceptsNullAndGetterAnswersIt) {
    bool alive = false;
    auto* node = new WatchedNode(&alive);
    g_moduleManager->setSceneRoot(node);
    // Clearing the slot also gives up ownership, which is why the node is deleted by hand below.
    g_moduleManager->setSceneRoot(nullptr);
    EXPECT_EQ(g_moduleManager->getSceneRoot(), nullptr);
    delete node;
}
