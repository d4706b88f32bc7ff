#include "core/ModuleManager.h"

#include <gtest/gtest.h>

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
