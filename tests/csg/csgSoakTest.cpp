// Many craters on one terrain piece placed as a level places it: the surface
// must stay closed after every one, and the run must be repeatable.
#include "csg/csgBound.h"
#include "csg/csgObject.h"
#include "platform/Win32Api.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
const int CRATERS = 200;
const double RADII[3] = {3.5, 10.0, 15.0};

struct SoakResult {
    std::string mesh;
    int failures = 0;
};

// The slab is scaled, turned and moved in the level loader's order; each
// crater lands at a random point near the top of the slab's bound. Craters
// alternate between a sphere symmetric about the axes (whose facets line up
// with each other from crater to crater) and a latitude-longitude one.
SoakResult runSoak(const std::string& dir, unsigned seed, int craters = CRATERS,
                   csgObject::StitchReach reach = csgObject::StitchReach::NEAR_CUT) {
    SoakResult result;
    const std::string slabPath = writeCsg(
        dir, "slab",
        csgSlabText(-20, -20, 20, 20, 24, -6.0, [](double x, double z) { return csgHills(x, z, 0.0); }));
    csgObject terrain;
    if (!terrain.load(slabPath))
        return result;
    terrain.scale(2.0, 1.5, 2.0);
    terrain.rotateX(0.05);
    terrain.rotateY(0.6);
    terrain.rotateZ(-0.03);
    terrain.translate(3.0, -2.0, 7.0);
    terrain.buildArrays();

    crtSrand(seed);
    auto uniform = [](double lo, double hi) { return lo + (hi - lo) * crtRand() / CRT_RAND_MAX; };
    const csgBound box = *terrain.getBound();
    double volume = signedVolume(meshOf(terrain));
    for (int k = 0; k < craters; ++k) {
        const double radius = RADII[k % 3];
        const std::string craterPath =
            writeCsg(dir, "crater",
                     k % 2 ? csgUvSphereText(Vector3d(0, 0, 0), radius, 16, 8)
                           : csgSphereText(Vector3d(0, 0, 0), radius, radius < 5 ? 3 : 4));
        csgObject crater;
        if (!crater.load(craterPath))
            return result;
        const double x = uniform(box.xMin, box.xMax);
        const double y = uniform(box.yMax - 6.0, box.yMax);
        const double z = uniform(box.zMin, box.zMax);
        crater.translate(x, y, z);
        terrain.subtract(&crater, reach);

        const CsgMesh mesh = meshOf(terrain);
        const CsgClosedness closed = checkClosed(mesh);
        const double after = signedVolume(mesh);
        const bool ok = closed.closed && after <= volume + 1e-6 && cornersInVertexList(terrain);
        EXPECT_TRUE(closed.closed) << "crater " << k << ": " << closed.badEdges << " bad edges, e.g. "
                                   << closed.firstBad;
        EXPECT_LE(after, volume + 1e-6) << "crater " << k;
        EXPECT_TRUE(cornersInVertexList(terrain)) << "crater " << k;
        if (!ok && ++result.failures > 3)
            break;
        volume = after;
    }
    result.mesh = describeExactly(terrain);
    return result;
}
} // namespace

TEST(csgSoak, TwoHundredCratersKeepTheSlabClosedAndRepeatable) {
    CsgTestRegistry registry;
    TempDir dir;
    const SoakResult first = runSoak(dir.path(), 4711);
    ASSERT_EQ(first.failures, 0);
    const SoakResult second = runSoak(dir.path(), 4711);
    EXPECT_EQ(second.failures, 0);
    EXPECT_TRUE(first.mesh == second.mesh) << "two runs with one seed differ";
}

// The mends after each cut look only at the faces round it; on a closed slab
// mending the whole solid instead must give the same faces in the same order.
TEST(csgSoak, MendingRoundTheCutLeavesTheWholeSolidsFaces) {
    CsgTestRegistry registry;
    TempDir dir;
    const SoakResult nearCut = runSoak(dir.path(), 815, 60, csgObject::StitchReach::NEAR_CUT);
    const SoakResult whole = runSoak(dir.path(), 815, 60, csgObject::StitchReach::WHOLE_SOLID);
    ASSERT_EQ(nearCut.failures, 0);
    EXPECT_TRUE(nearCut.mesh == whole.mesh) << "the two reaches part ways";
}
