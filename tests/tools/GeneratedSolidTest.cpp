// Checks of the generated solids' shapes: terrain pieces are thick islands
// above the water, crater balls fit their blast boxes, faces are far from the
// smallest area the terrain loader keeps, and creatures dropped onto each
// level find ground. (Closedness is checked on the loaded terrain nodes.)
#include "DataFileFormat.h"
#include "SolidFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

namespace {
std::set<std::string> terrainPieces() {
    std::set<std::string> pieces;
    std::vector<std::string> levels;
    readNameList("level/levels.lev", levels);
    for (const std::string& level : levels) {
        std::vector<LevelPiece> placed;
        readLevel("./level/" + level + ".lev", placed);
        for (const LevelPiece& p : placed)
            pieces.insert(p.solid);
    }
    return pieces;
}

void expectSolidFaces(const SolidFile& s, const std::string& name) {
    EXPECT_GT(s.signedVolume(), 0.0) << name << " is wound inward";
    EXPECT_GT(s.smallestFaceArea(), 1e-3) << name;
}

// The same little generator as the game's drop draws, kept here so the test does not depend on its state.
class DropPoints {
public:
    double next() {
        state = state * 214013u + 2531011u;
        return double((state >> 16) & 0x7fff) / 32767.0;
    }

private:
    uint32_t state = 12345;
};
} // namespace

TEST(GeneratedSolids, TerrainPiecesAreThickIslandsAboveTheWater) {
    std::set<std::string> pieces = terrainPieces();
    ASSERT_GE(pieces.size(), 3u);
    for (const std::string& name : pieces) {
        SolidFile s;
        ASSERT_TRUE(s.load("./csg/" + name + ".csg")) << name;
        expectSolidFaces(s, name);
        EXPECT_LE(s.faces.size(), 4000u) << name;
        EXPECT_GE(s.faces.size(), 100u) << name;
        const double bottom = s.min().y;
        EXPECT_LE(s.max().y, 41.0) << name;
        // Every point is either on the flat bottom or a top above the water, more than a
        // dynamite crater's radius above the bottom.
        for (const Vec3& p : s.points)
            if (p.y != bottom) {
                ASSERT_GT(p.y, 0.5) << name;
                ASSERT_GT(p.y - bottom, 15.0) << name;
            }
        EXPECT_GE(s.textures.size(), 1u);
    }
}

TEST(GeneratedSolids, CraterBallsFitTheirBlastBoxes) {
    const struct {
        const char* file;
        double radius;
    } craters[] = {
        {"./csg/sphere.csg", 10.0}, {"./csg/sphereDynamite.csg", 15.0}, {"./csg/shotgunsphere.csg", 3.5}};
    for (const auto& c : craters) {
        SolidFile s;
        ASSERT_TRUE(s.load(c.file)) << c.file;
        expectSolidFaces(s, c.file);
        EXPECT_GE(s.faces.size(), 100u) << c.file;
        EXPECT_LE(s.faces.size(), 800u) << c.file;
        double nearest = 1e9, farthest = 0.0;
        for (const Vec3& p : s.points) {
            nearest = std::min(nearest, p.length());
            farthest = std::max(farthest, p.length());
        }
        EXPECT_LE(farthest, c.radius) << c.file;
        EXPECT_GT(nearest, c.radius * 0.95) << c.file;
    }
}

TEST(GeneratedSolids, CreaturesDroppedOnEveryLevelLandAboveTheWaterWithinAFewTries) {
    std::vector<std::string> levels;
    ASSERT_TRUE(readNameList("level/levels.lev", levels));
    for (const std::string& level : levels) {
        std::vector<LevelPiece> placed;
        ASSERT_TRUE(readLevel("./level/" + level + ".lev", placed));
        std::vector<SolidFile> solids(placed.size());
        Vec3 lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
        for (size_t i = 0; i < placed.size(); ++i) {
            const double* n = placed[i].numbers;
            ASSERT_TRUE(solids[i].load("./csg/" + placed[i].solid + ".csg"));
            solids[i].place({n[0], n[1], n[2]}, {n[3], n[4], n[5]}, {n[6], n[7], n[8]});
            Vec3 a = solids[i].min(), b = solids[i].max();
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        }
        DropPoints random;
        const int drops = 400;
        int landed = 0;
        for (int i = 0; i < drops; ++i) {
            double x = lo.x + random.next() * (hi.x - lo.x), z = lo.z + random.next() * (hi.z - lo.z);
            double best = -1e9, y = 0.0;
            for (const SolidFile& s : solids)
                if (s.dropOnto(x, z, y))
                    best = std::max(best, y);
            if (best > -10.0) {
                ++landed;
                EXPECT_GT(best, 0.0) << level << ": ground under the water at " << x << ", " << z;
            }
        }
        // Half the drop points or more find ground, so a creature needs only a few tries.
        EXPECT_GE(landed * 2, drops) << level << ": " << landed << " of " << drops;
        std::printf("%s: %d of %d drops land\n", level.c_str(), landed, drops);
    }
}
