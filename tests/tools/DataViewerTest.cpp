// The data viewer draws every shot through the game's renderer: each
// screenshot exists and shows more than one flat colour.
#include "DataFileFormat.h"

#include "core/ModuleManager.h"
#include "support/TempDir.h"
#include "tools/DataViewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

TEST(DataViewer, EveryScreenshotShowsSomething) {
    // The viewer brings its own registry, so none may exist before it. The inner scope destroys
    // the viewer before the second null check and before the pictures are read back.
    ASSERT_EQ(g_moduleManager, nullptr);
    TempDir dir;
    {
        DataViewer viewer(dir.path(), 200, 150);
        ASSERT_TRUE(viewer.ok());
        viewer.shootTextures();
        viewer.shootModels();
        viewer.shootLevels();
        viewer.shootDisplay();
        viewer.shootHeldWeapons();
    }
    EXPECT_EQ(g_moduleManager, nullptr);
    int shots = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        TgaInfo t = readTga(e.path().string());
        ASSERT_TRUE(t.valid) << e.path();
        std::set<int> colours;
        // Steps 21 bytes, which is every seventh pixel at 24 bits. A 200 x 150 picture then gives
        // 4286 samples, enough to tell a drawn scene from a flat background.
        for (size_t i = 0; i + 2 < t.pixels.size(); i += 3 * 7)
            colours.insert(t.pixels[i] | t.pixels[i + 1] << 8 | t.pixels[i + 2] << 16);
        EXPECT_GT(colours.size(), 20u) << e.path();
        ++shots;
    }
    EXPECT_GE(shots, 10);
}
