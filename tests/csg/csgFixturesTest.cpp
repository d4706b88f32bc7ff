// The closed solids the other tests build on are closed and face outward.
#include "support/CsgFixtures.h"
#include "csg/csgObject.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

// Loads each generated solid through a file and judges the mesh read back by its edges, signed
// volume and number of shells. The second test turns the edge and volume checks on a hand-made
// tetrahedron, then removes, reverses or splits off one face.
TEST(CsgFixtures, BoxSlabAndSphereAreClosedAndFaceOutward) {
    CsgTestRegistry registry;
    TempDir dir;
    const struct {
        const char* name;
        std::string text;
        // The slab's 16 is its 4 by 2 ground times the height from -1 to 1. The hills' 9600 is 40
        // by 40 by 6, and the tolerance takes up what the hills add or remove.
        double volume;
        double tolerance;
    } cases[] = {
        {"box", csgBoxText(Vector3d(-1, 0, 2), Vector3d(1, 3, 3)), 6.0, 1e-12},
        {"slab", csgSlabText(0, 0, 4, 2, 4, -1.0, [](double, double) { return 1.0; }), 16.0, 1e-12},
        {"hills",
         csgSlabText(-20, -20, 20, 20, 12, -6.0, [](double x, double z) { return csgHills(x, z, 0.0); }),
         9600.0, 400.0},
        {"sphere", csgSphereText(Vector3d(1, 2, 3), 2.0, 5), 4.0 / 3.0 * M_PI * 8.0, 4.0},
        {"uv sphere", csgUvSphereText(Vector3d(-1, 0, 2), 2.0, 16, 8), 4.0 / 3.0 * M_PI * 8.0, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        csgObject solid;
        ASSERT_TRUE(solid.load(writeCsg(dir.path(), c.name, c.text)));
        const CsgClosedness closed = checkClosed(meshOf(solid));
        EXPECT_TRUE(closed.closed) << closed.badEdges << " " << closed.firstBad;
        EXPECT_NEAR(signedVolume(meshOf(solid)), c.volume, c.tolerance);
        EXPECT_EQ(countShells(meshOf(solid)), 1);
    }
}

TEST(CsgFixtures, ClosednessCatchesAMissingFaceAndAFlippedOne) {
    CsgMesh mesh;
    mesh.positions = {Vector3d(0, 0, 0), Vector3d(1, 0, 0), Vector3d(0, 1, 0), Vector3d(0, 0, 1)};
    mesh.faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    EXPECT_TRUE(checkClosed(mesh).closed);
    EXPECT_NEAR(signedVolume(mesh), 1.0 / 6.0, 1e-15);
    CsgMesh open = mesh;
    // The slanted face's three edges are each left with a single use.
    open.faces.pop_back();
    EXPECT_EQ(checkClosed(open).badEdges, 3u);
    CsgMesh flipped = mesh;
    // Reversed, the face runs its three edges in the same direction as its neighbours do.
    flipped.faces[3] = {1, 3, 2};
    EXPECT_FALSE(checkClosed(flipped).closed);
    // A copy of a corner within 1e-5 is welded to it.
    CsgMesh split = mesh;
    // Only face 3 uses the copy, so its edges match only if corners 4 and 1 count as one.
    split.positions.push_back(Vector3d(1 + 0.5e-5, 0, 0));
    split.faces[3] = {4, 2, 3};
    EXPECT_TRUE(checkClosed(split).closed);
}
