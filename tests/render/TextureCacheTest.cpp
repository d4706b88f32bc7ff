/*
 * Tests the texture cache against a fake loader, with no graphics context. The fixture points the
 * global registry at its own member, then creates the loader and the manager, which register
 * themselves there. A request goes from the manager to the loader, which counts it by name, while
 * the textures count their own destruction. Comparing pointers, load counts and deaths shows what
 * was cached, retried or freed.
 */
#include "core/ModuleManager.h"
#include "render/Texture.h"
#include "render/TextureLoader.h"
#include "render/TextureManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The counter is borrowed and must outlive each texture, since the destructor writes to it.
struct CountedTexture : Texture {
    explicit CountedTexture(int* deaths) : deaths(deaths) {}
    ~CountedTexture() override { ++*deaths; }
    bool bind() override { return true; }
    int* deaths;
};

// Hands out a texture for every name it has been given a file for.
struct FakeLoader : TextureLoader {
    // Registers itself through the global, which therefore must be set before a loader is
    // constructed.
    explicit FakeLoader(int* deaths) : deaths(deaths) { g_moduleManager->setTextureLoader(this); }
    Texture* loadTexture(std::string name) override {
        // Counted before the file check, so failed attempts show up as well.
        ++loads[name];
        if (!files.count(name))
            return nullptr;
        Texture* texture = new CountedTexture(deaths);
        texture->setName(name);
        return texture;
    }
    void setPath(std::string) override {}

    std::set<std::string> files;
    std::map<std::string, int> loads;
    int* deaths;
};

class TextureCache : public ::testing::Test {
protected:
    TextureCache() {
        // Must come first: the loader's constructor below uses the global.
        g_moduleManager = &registry;
        loader = new FakeLoader(&deaths);
        manager = new TextureManager();
    }
    // The body runs before the members are destroyed, so the global is already null while the
    // registry deletes the loader and the manager.
    ~TextureCache() override { g_moduleManager = nullptr; }

    int deaths = 0;         // outlives the registry, which deletes the textures
    ModuleManager registry; // owns the loader and the manager
    FakeLoader* loader;
    TextureManager* manager;
};

} // namespace

TEST_F(TextureCache, RegistersItself) {
    EXPECT_EQ(registry.getTextureManager(), manager);
}

TEST_F(TextureCache, SecondRequestGivesTheSamePointerWithoutLoading) {
    loader->files = {"water"};
    Texture* first = manager->getTexture("water");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->getTexture("water"), first);
    EXPECT_EQ(loader->loads["water"], 1);
    EXPECT_EQ(first->getName(), "water");
}

TEST_F(TextureCache, NamesAreCaseSensitive) {
    loader->files = {"water", "Water"};
    Texture* lower = manager->getTexture("water");
    Texture* upper = manager->getTexture("Water");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(manager->getTexture("WATER"), nullptr);
    EXPECT_EQ(loader->loads["water"], 1);
    EXPECT_EQ(loader->loads["Water"], 1);
    EXPECT_EQ(loader->loads["WATER"], 1);
}

TEST_F(TextureCache, MissingNameIsTriedAgainOnEveryRequest) {
    EXPECT_EQ(manager->getTexture("smoke"), nullptr);
    EXPECT_EQ(manager->getTexture("smoke"), nullptr);
    // A miss is not remembered, so both requests reached the loader. The third one finds the file
    // and is cached, which is why the count ends at 3 after four requests.
    EXPECT_EQ(loader->loads["smoke"], 2);
    loader->files = {"smoke"};
    Texture* smoke = manager->getTexture("smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(manager->getTexture("smoke"), smoke);
    EXPECT_EQ(loader->loads["smoke"], 3);
}

TEST_F(TextureCache, ReleaseAllDeletesEveryTextureOnceAndForgetsThem) {
    loader->files = {"font", "hud"};
    manager->getTexture("font");
    manager->getTexture("hud");
    EXPECT_TRUE(manager->releaseAll());
    EXPECT_EQ(deaths, 2);
    ASSERT_NE(manager->getTexture("font"), nullptr);
    // The second load shows that the cache entry went away along with the texture.
    EXPECT_EQ(loader->loads["font"], 2);
}

TEST_F(TextureCache, WithoutALoaderEveryNameIsMissing) {
    registry.setTextureLoader(nullptr);
    EXPECT_EQ(manager->getTexture("font"), nullptr);
    EXPECT_EQ(loader->loads.count("font"), 0u);
    // The registry no longer holds the loader, so the test has to delete it.
    delete loader;
}

TEST_F(TextureCache, DestroyingTheManagerDeletesEveryTexture) {
    loader->files = {"font", "hud"};
    manager->getTexture("font");
    manager->getTexture("hud");
    // Taken out of the registry first, or the registry would delete the manager a second time.
    registry.setTextureManager(nullptr);
    delete manager;
    EXPECT_EQ(deaths, 2);
}
