// The crater solids a blast cuts with: read once, copied after, read again
// when the file changes, and failing as a load fails.
#include "game/CraterSolids.h"
#include "csg/csgObject.h"
#include "render/TextureManager.h"
#include "support/CsgFixtures.h"
#include "support/StubTextures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// What CraterSolids gives for path, beside what a plain load gives.
void expectAsLoaded(const std::string& path) {
    csgObject kept, loaded;
    const bool answer = CraterSolids::load(&kept, path);
    EXPECT_EQ(answer, loaded.load(path));
    EXPECT_EQ(describeExactly(kept), describeExactly(loaded));
    EXPECT_EQ(kept.getTextures(), loaded.getTextures());
    EXPECT_EQ(kept.getNumGroups(), loaded.getNumGroups());
}
} // namespace

TEST(CraterSolids, EachCopyIsTheFilesSolidThroughChangesAndFailures) {
    CsgTestRegistry registry;
    TempDir dir;
    const std::string ball = csgUvSphereText(Vector3d(0, 0, 0), 2.0, 12, 7);
    const std::string path = writeCsg(dir.path(), "crater", ball);
    {
        SCOPED_TRACE("first read");
        expectAsLoaded(path);
    }
    {
        SCOPED_TRACE("kept");
        expectAsLoaded(path);
    }
    {
        SCOPED_TRACE("another solid in its place");
        writeCsg(dir.path(), "crater", csgBoxText(Vector3d(-1, -1, -1), Vector3d(1, 2, 1)));
        expectAsLoaded(path);
    }
    {
        SCOPED_TRACE("gone");
        std::filesystem::remove(path + ".csg");
        expectAsLoaded(path);
    }
    {
        SCOPED_TRACE("broken");
        writeCsg(dir.path(), "crater", "1  3  0 0 0 0 0  1 0 0 1 0  0 1");
        expectAsLoaded(path);
        csgObject crater;
        ASSERT_TRUE(
            crater.load(writeCsg(dir.path(), "box", csgBoxText(Vector3d(0, 0, 0), Vector3d(1, 1, 1)))));
        // A failed read empties a crater that held a solid, as a load does.
        EXPECT_FALSE(CraterSolids::load(&crater, path));
        EXPECT_EQ(crater.getNumFaces(), 0u);
        EXPECT_TRUE(crater.getVertices().empty());
    }
    {
        SCOPED_TRACE("mended");
        writeCsg(dir.path(), "crater", ball);
        expectAsLoaded(path);
    }
}

// A kept solid outlives the registry it was read under: each copy takes its
// textures from the texture manager there is when it is made.
TEST(CraterSolids, ACopyTakesItsTexturesFromTheManagerOfTheMoment) {
    TempDir dir;
    const std::string path = writeCsg(dir.path(), "crater", csgUvSphereText(Vector3d(0, 0, 0), 2.0, 12, 7));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CsgTestRegistry registry;
        (new StubTextureLoader())->provide("crater");
        TextureManager* manager = new TextureManager();
        csgObject crater;
        ASSERT_TRUE(CraterSolids::load(&crater, path));
        ASSERT_EQ(crater.getTextures().size(), 1u);
        EXPECT_NE(crater.getTextures()[0], nullptr);
        EXPECT_EQ(crater.getTextures()[0], manager->getTexture("crater"));
    }
    CsgTestRegistry withoutTextures;
    csgObject crater;
    ASSERT_TRUE(CraterSolids::load(&crater, path));
    EXPECT_EQ(crater.getTextures()[0], nullptr);
}
