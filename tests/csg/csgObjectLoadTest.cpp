// Loading, placing and the face rules of the terrain node.
#include "csg/csgBound.h"
#include "csg/csgFaceGroup.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "render/TextureManager.h"
#include "support/CsgFixtures.h"
#include "support/StubTextures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <sstream>

namespace {
// One row of the load table: a file's text and what the solid must hold after reading it. The
// counts are those of the finished solid, not of the file, so welded, unused and refused items
// show up as differences, and a row that fails to load expects zeros.
struct LoadCase {
    const char* name;
    const char* text; // nullptr: no file at all
    bool loads;
    size_t vertices;
    size_t faces;
    size_t textures;
};
// GoogleTest finds this by argument lookup and prints the row's name in a failure; otherwise it
// would dump the struct's bytes.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

// A text holds the number of groups, then for each group the vertex count, records of x y z u v,
// the face count, index triples and a texture name. In the second row three corners of the first
// group and only (0, 0, 1) of the second are new, which gives 4 vertices. Later tests pick rows 1,
// 2, 3, 4 and 7 by place, so a row inserted before them changes what those tests load.
const LoadCase LOAD_CASES[] = {
    {"one triangle", "1  3  0 0 0 0 0  1 0 0 1 0  0 1 0 0 1  1  0 1 2  grass", true, 3, 1, 1},
    {"two groups share a position",
     "2  3  0 0 0 0 0  1 0 0 1 0  0 1 0 0 1  1  0 1 2  grass"
     "   3  0 0 0.000001 0.5 0.5  0 0 1 1 1  1 0 0 0.25 0.75  1  0 1 2  rock",
     true, 4, 2, 2},
    {"repeated index", "1  3  0 0 0 0 0  1 0 0 1 0  0 1 0 0 1  1  0 1 1  grass", true, 2, 0, 1},
    {"collinear corners", "1  3  0 0 0 0 0  1 0 0 1 0  2 0 0 0 1  1  0 1 2  grass", true, 3, 0, 1},
    {"unused record", "1  4  0 0 0 0 0  1 0 0 1 0  0 1 0 0 1  9 9 9 0 0  1  0 1 2  grass", true, 3, 1, 1},
    {"no groups", "0", true, 0, 0, 0},
    {"missing file", nullptr, false, 0, 0, 0},
    {"index out of range", "1  3  0 0 0 0 0  1 0 0 1 0  0 1 0 0 1  1  0 1 3  grass", false, 0, 0, 0},
    {"negative index", "1  3  0 0 0 0 0  1 0 0 1 0  0 1 0 0 1  1  -1 1 2  grass", false, 0, 0, 0},
    {"truncated in a record", "1  3  0 0 0 0 0  1 0 0 1 0  0 1", false, 0, 0, 0},
    {"truncated before the texture", "1  3  0 0 0 0 0  1 0 0 1 0  0 1 0 0 1  1  0 1 2", false, 0, 0, 0},
    {"word where a count is due", "1  three", false, 0, 0, 0},
    {"number out of range", "1  3  0 0 1e999 0 0  1 0 0 1 0  0 1 0 0 1  1  0 1 2  grass", false, 0, 0, 0},
    {"more groups than written", "2  3  0 0 0 0 0  1 0 0 1 0  0 1 0 0 1  1  0 1 2  grass", false, 0, 0, 0},
    {"empty file", "", false, 0, 0, 0},
};

class csgObjectLoad : public ::testing::TestWithParam<LoadCase> {
protected:
    // As fixture members, both exist before the test body's solid and outlast it.
    CsgTestRegistry registry;
    TempDir dir;
};
} // namespace

TEST_P(csgObjectLoad, FollowsTheRecordsOrFailsEmpty) {
    const LoadCase& c = GetParam();
    // With a null text nothing is written and load gets a path without a file. The "empty file"
    // row has a text of no characters, which is not null, so that file is written.
    std::string path = dir.path() + "/piece";
    if (c.text)
        path = writeCsg(dir.path(), "piece", c.text);
    csgObject solid;
    EXPECT_EQ(solid.load(path), c.loads);
    EXPECT_EQ(solid.getVertices().size(), c.vertices);
    EXPECT_EQ(solid.getNumFaces(), c.faces);
    EXPECT_EQ(solid.getTextures().size(), c.textures);
    // A failed load must leave no partial solid: no groups and a null bound, while localBox
    // remains an object that can be read and is empty.
    if (!c.loads) {
        EXPECT_EQ(solid.getNumGroups(), 0u);
        EXPECT_EQ(solid.getBound(), nullptr);
        EXPECT_TRUE(solid.localBox->isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, csgObjectLoad, ::testing::ValuesIn(LOAD_CASES),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so "index out of range" becomes
                             // index_out_of_range. Two rows whose names differ only in other
                             // characters would clash.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(csgObject, LoadKeepsEachRecordsCornersAndTextureCoordinates) {
    CsgTestRegistry registry;
    TempDir dir;
    const std::string path =
        writeCsg(dir.path(), "two", LOAD_CASES[1].text); // two groups sharing the position (0, 0, 0)
    csgObject solid;
    ASSERT_TRUE(solid.load(path));
    const csgPolygon* first = (*solid.getGroup(0))[0];
    const csgPolygon* second = (*solid.getGroup(1))[0];
    EXPECT_EQ(first->getA(), second->getA()); // welded within 1e-5
    EXPECT_TRUE(first->getUvA() == Vector2d(0, 0));
    // The shared vertex carries no texture coordinates of its own: each face keeps those of its
    // own record, so welding does not blend 0 0 with 0.5 0.5.
    EXPECT_TRUE(second->getUvA() == Vector2d(0.5, 0.5));
    EXPECT_TRUE(second->getUvC() == Vector2d(0.25, 0.75));
    EXPECT_TRUE(first->getB()->position == Vector3d(1, 0, 0));
    EXPECT_TRUE(first->getC()->position == Vector3d(0, 1, 0));
    // New corners join the list last index first.
    EXPECT_TRUE(solid.getVertices()[0]->position == Vector3d(0, 1, 0));
    EXPECT_TRUE(solid.getVertices()[2]->position == Vector3d(0, 0, 0));
    // The 1 in z comes from the second group's own corner (0, 0, 1), so the box spans every group.
    EXPECT_FLOAT_EQ(solid.localBox->max.z, 1.0f);
    EXPECT_FLOAT_EQ(solid.localBox->max.x, 1.0f);
    EXPECT_EQ(solid.getBound()->xMin, 0.0);
    EXPECT_EQ(solid.getTextures()[0], nullptr); // no texture manager: null entries
}

TEST(csgObject, RejectedFacesLeaveTheirVerticesInTheBound) {
    CsgTestRegistry registry;
    TempDir dir;
    csgObject solid;
    ASSERT_TRUE(solid.load(writeCsg(dir.path(), "line", LOAD_CASES[3].text)));
    // The only face has no area and is refused, yet its corner at x = 2 was stored before that and
    // still widens the bound.
    EXPECT_EQ(solid.getBound()->xMax, 2.0);
    csgObject unused;
    ASSERT_TRUE(unused.load(writeCsg(dir.path(), "unused", LOAD_CASES[4].text)));
    EXPECT_EQ(unused.getBound()->xMax, 1.0); // the record at 9 9 9 adds nothing
}

TEST(csgObject, AFailedReloadEmptiesAPieceThatHeldASolid) {
    CsgTestRegistry registry;
    TempDir dir;
    csgObject solid;
    ASSERT_TRUE(solid.load(writeCsg(dir.path(), "box", csgBoxText(Vector3d(0, 0, 0), Vector3d(1, 1, 1)))));
    EXPECT_EQ(solid.getNumFaces(), 12u);
    // This row's index 3 is one past its three records. The failure must also give up the box
    // loaded before, rather than keep it or mix the two.
    EXPECT_FALSE(solid.load(writeCsg(dir.path(), "bad", LOAD_CASES[7].text)));
    EXPECT_EQ(solid.getNumFaces(), 0u);
    EXPECT_TRUE(solid.getVertices().empty());
    EXPECT_EQ(solid.getNumGroups(), 0u);
}

TEST(csgObject, AFaceWithCoincidingCornersOrASmallAreaIsRefused) {
    CsgTestRegistry registry;
    TempDir dir;
    CsgFileBuilder b;
    b.beginGroup("ground");
    const int a = b.addVertex(Vector3d(0, 0, 0), 1, 2);
    const int corner = b.addVertex(Vector3d(1, 0, 0), 3, 4);
    // With a and corner this makes a base of 1 and a height of 2e-5, so an area of 1e-5: the limit
    // itself is refused.
    const int low = b.addVertex(Vector3d(0.5, 2e-5, 0), 0, 0); // apart from higher
    // At 2.1e-5 from a it stays a vertex of its own, and its face's area of 1.05e-5 is just above
    // the limit.
    const int higher = b.addVertex(Vector3d(0, 2.1e-5, 0), 5, 6);
    const int near = b.addVertex(Vector3d(0.5e-5, 0, 0), 0, 0);
    const int far = b.addVertex(Vector3d(0, 1, 0), 0, 0);
    b.addFace(a, corner, low);    // area exactly 1e-5
    b.addFace(a, corner, higher); // kept
    b.addFace(a, near, far);      // near is a within the tolerance
    csgObject solid;
    ASSERT_TRUE(solid.load(writeCsg(dir.path(), "small", b.text())));
    ASSERT_EQ(solid.getNumFaces(), 1u);
    const csgPolygon* kept = (*solid.getGroup(0))[0];
    EXPECT_TRUE(kept->getUvA() == Vector2d(1, 2));
    EXPECT_TRUE(kept->getUvB() == Vector2d(3, 4));
    EXPECT_TRUE(kept->getUvC() == Vector2d(5, 6));
    // The refused faces' corners stay in the solid, and refused faces left no
    // trace in their face lists.
    const std::vector<csgVertex*>& v = solid.getVertices();
    // a, corner, low, higher and far; near was welded to a.
    ASSERT_EQ(v.size(), 5u);
    // low and far are recognised by their heights and belong to refused faces only. The other
    // three hold just the kept face, although a was a corner of all three faces.
    for (const csgVertex* x : v)
        EXPECT_EQ(x->faces.size(), x->position.y == 2e-5 || x->position.y == 1 ? 0u : 1u);
}

TEST(csgObject, ACornerWithinTheToleranceOfAVertexReusesIt) {
    CsgTestRegistry registry;
    TempDir dir;
    CsgFileBuilder b;
    b.beginGroup("ground");
    const int first = b.addVertex(Vector3d(1, 1, 1), 0, 0);
    // It lies 0.9e-5 off in both x and z, about 1.27e-5 in a straight line, and is still welded:
    // the tolerance applies to each axis, not to the distance.
    const int close = b.addVertex(Vector3d(1 + 0.9e-5, 1, 1 - 0.9e-5), 0, 0);
    // Within the tolerance of close, but close was never stored.
    const int apart = b.addVertex(Vector3d(1 + 1e-5, 1, 1), 0, 0);
    const int o = b.addVertex(Vector3d(0, 0, 0), 0, 0);
    const int up = b.addVertex(Vector3d(0, 1, 0), 0, 0);
    // first is stored as v[0], close is welded to it, and apart becomes v[1] because it is
    // compared with first. Two corners then coincide, so this face is refused, but its vertices
    // stay.
    b.addFace(apart, close, first); // corners are looked up last to first
    b.addFace(close, o, up);
    csgObject solid;
    ASSERT_TRUE(solid.load(writeCsg(dir.path(), "close", b.text())));
    const std::vector<csgVertex*>& v = solid.getVertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(v[0]->position == Vector3d(1, 1, 1));
    EXPECT_TRUE(v[1]->position == Vector3d(1 + 1e-5, 1, 1));
    ASSERT_EQ(solid.getNumFaces(), 1u);
    // The second face names close, yet gets the vertex stored for first.
    EXPECT_EQ((*solid.getGroup(0))[0]->getA(), v[0]);
}

TEST(csgObject, PlacingMovesVerticesPlanesBoundAndNormals) {
    CsgTestRegistry registry;
    TempDir dir;
    csgObject solid;
    ASSERT_TRUE(solid.load(writeCsg(dir.path(), "box", csgBoxText(Vector3d(0, 0, 0), Vector3d(2, 1, 1)))));
    const Vector3d cornerNormal = solid.getVertices()[0]->normal;
    solid.translate(0, 5, 0);
    EXPECT_TRUE(solid.getVertices()[0]->normal == cornerNormal); // translation keeps the normals
    EXPECT_EQ(solid.getBound()->yMin, 5.0);
    EXPECT_FLOAT_EQ(solid.localBox->max.y, 6.0f);
    // The plane has to move with the corners: one left behind would put them up to 5 away.
    for (const csgPolygon* f : *solid.getGroup(0))
        EXPECT_NEAR(f->distance(f->getA()), 0.0, 1e-12);

    // The box's x from 0 to 2 becomes z from -2 to 0, and its z from 0 to 1 becomes x.
    solid.rotateY(M_PI / 2); // x goes to -z, z to x
    EXPECT_NEAR(solid.getBound()->zMin, -2.0, 1e-6);
    EXPECT_NEAR(solid.getBound()->xMax, 1.0, 1e-6);
    for (const csgPolygon* f : *solid.getGroup(0)) {
        EXPECT_NEAR(f->distance(f->getB()), 0.0, 1e-9);
        const Vector3d n = f->getNormal();
        EXPECT_NEAR(n.length(), 1.0, 1e-12);
    }
    // Corner normals follow the rotated faces: each points out of the box.
    const Vector3d centre(0.5, 5.5, -1.0);
    for (const csgVertex* v : solid.getVertices())
        EXPECT_GT(v->normal.dot(v->position - centre), 0.0);

    // Scaling is about the origin, not the box's centre: y from 5 to 6 becomes 15 to 18, and z =
    // -2 becomes -8. The volume of 2 grows by 2 * 3 * 4, and its positive sign shows that the
    // faces still turn outward.
    solid.scale(2, 3, 4);
    EXPECT_NEAR(solid.getBound()->yMax, 18.0, 1e-5);
    EXPECT_NEAR(solid.getBound()->zMin, -8.0, 1e-5);
    EXPECT_NEAR(signedVolume(meshOf(solid)), 2.0 * 24.0, 1e-4);
}

TEST(csgObject, ASolidWithoutBoundIgnoresPlacing) {
    CsgTestRegistry registry;
    csgObject solid;
    // The failed load leaves the bound null, so the placing calls below must do without one and
    // must not give localBox an extent.
    EXPECT_FALSE(solid.load("no/such/piece"));
    solid.translate(1, 2, 3);
    solid.rotateX(1.0);
    solid.scale(2, 2, 2);
    EXPECT_EQ(solid.getBound(), nullptr);
    EXPECT_TRUE(solid.localBox->isEmpty());
    EXPECT_EQ(solid.getCollisionType(), 1);
    EXPECT_EQ(solid.asCsgObject(), &solid);
    EXPECT_EQ(solid.getName(), "<no name>");
}

namespace {
// Every order and value of a solid the difference reads, exactly: the vertex
// list with each vertex's normal and faces, each group's faces with their
// corners (as places in the vertex list), texture coordinates, order keys and
// corner normals, the textures and the bound.
std::string describeOrders(const csgObject& solid) {
    std::ostringstream out;
    // Hexadecimal floats write a double's exact value; the default six digits would let small
    // differences pass as equal.
    out << std::hexfloat;
    std::map<const csgVertex*, size_t> place;
    std::map<const csgPolygon*, std::pair<unsigned, size_t>> slot;
    // Two solids never share vertex addresses, so corners are written as places in the list. The
    // size is read before the insertion, which numbers the vertices 0, 1, 2 and so on.
    for (const csgVertex* v : solid.getVertices())
        place.emplace(v, place.size());
    for (unsigned g = 0; g < solid.getNumGroups(); ++g) {
        const csgFaceGroup& group = *solid.getGroup(static_cast<int>(g));
        out << "group " << g << " texture " << solid.getTextures()[g] << '\n';
        for (size_t i = 0; i < group.size(); ++i) {
            const csgPolygon* f = group[i];
            // Filled for all groups before the vertex loop below, which names faces by group and
            // place.
            slot[f] = {g, i};
            // at throws if a corner is missing from the solid's vertex list, so a copy still
            // pointing at its source's vertices fails here instead of comparing equal.
            out << place.at(f->getA()) << ' ' << place.at(f->getB()) << ' ' << place.at(f->getC()) << " key "
                << f->getOrderKey() << " uv " << f->getUvA().x << ' ' << f->getUvA().y << ' ' << f->getUvB().x
                << ' ' << f->getUvB().y << ' ' << f->getUvC().x << ' ' << f->getUvC().y;
            for (int k = 0; k < 3; ++k)
                out << " n " << f->getCornerNormal(k).x << ' ' << f->getCornerNormal(k).y << ' '
                    << f->getCornerNormal(k).z;
            out << '\n';
        }
    }
    for (const csgVertex* v : solid.getVertices()) {
        out << v->position.x << ' ' << v->position.y << ' ' << v->position.z << " n " << v->normal.x << ' '
            << v->normal.y << ' ' << v->normal.z << " faces";
        // Likewise, a vertex that lists a face found in no group throws. The order of the list is
        // written as it stands, so the same faces in another order count as a difference.
        for (const csgPolygon* f : v->faces)
            out << ' ' << slot.at(f).first << ':' << slot.at(f).second;
        out << '\n';
    }
    // A null bound writes no line, so a solid without a bound still differs from one that has it.
    if (const csgBound* b = solid.getBound())
        out << "bound " << b->xMin << ' ' << b->yMin << ' ' << b->zMin << ' ' << b->xMax << ' ' << b->yMax
            << ' ' << b->zMax << '\n';
    return out.str();
}
} // namespace

// The copy that stands in for reading a crater's file at every blast must be
// the load in every order a cut reads, and cut the same hole.
TEST(csgObject, ACopyOfALoadedSolidIsTheLoadInEveryOrderAndCutsAlike) {
    CsgTestRegistry registry;
    TempDir dir;
    // The tests above run without a texture manager and get null textures. Here one exists, so the
    // comparison covers real entries too.
    StubTextureLoader* loader = new StubTextureLoader();
    loader->provide("grass");
    loader->provide("crater");
    new TextureManager();
    struct Source {
        const char* name;
        std::string path;
        // Only closed sources go on to the cut; the others stop after the comparison of orders.
        bool closed;
    };
    // The three crater paths are relative, so the test must run from the directory that holds csg,
    // or their loads fail the assertion.
    const Source sources[] = {
        {"two groups sharing a position", writeCsg(dir.path(), "two", LOAD_CASES[1].text), false},
        {"a refused face", writeCsg(dir.path(), "repeated", LOAD_CASES[2].text), false},
        {"an unused record", writeCsg(dir.path(), "unused", LOAD_CASES[4].text), false},
        {"no groups", writeCsg(dir.path(), "none", "0"), false},
        {"uv sphere", writeCsg(dir.path(), "ball", csgUvSphereText(Vector3d(0, 0, 0), 3.0, 16, 9)), true},
        {"rocket crater", "./csg/sphere", true},
        {"dynamite crater", "./csg/sphereDynamite", true},
        {"shotgun crater", "./csg/shotgunsphere", true},
    };
    const std::string slab = writeCsg(
        dir.path(), "slab",
        csgSlabText(-12, -12, 12, 12, 24, -6, [](double x, double z) { return csgHills(x, z, 0.0); }));
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        csgObject loaded;
        ASSERT_TRUE(loaded.load(source.path));
        csgObject copy;
        copy.copyLoaded(loaded);
        EXPECT_EQ(describeOrders(copy), describeOrders(loaded));
        EXPECT_EQ(copy.localBox->min, loaded.localBox->min);
        EXPECT_EQ(copy.localBox->max, loaded.localBox->max);
        // Into a solid that held another one, as a load into it.
        csgObject reloaded, recopied;
        ASSERT_TRUE(reloaded.load(slab));
        ASSERT_TRUE(recopied.load(slab));
        ASSERT_TRUE(reloaded.load(source.path));
        recopied.copyLoaded(loaded);
        EXPECT_EQ(describeOrders(recopied), describeOrders(reloaded));
        if (!source.closed)
            continue;
        // A second load serves as the cutter, since loaded itself is never moved. Both cutters get
        // the same offset and both terrains the same file, so a difference after the cut can only
        // come from the copy.
        csgObject fresh;
        ASSERT_TRUE(fresh.load(source.path));
        csgObject terrainA, terrainB;
        ASSERT_TRUE(terrainA.load(slab));
        ASSERT_TRUE(terrainB.load(slab));
        fresh.translate(1.3, 0.4, -0.7);
        copy.translate(1.3, 0.4, -0.7);
        terrainA.subtract(&fresh);
        terrainB.subtract(&copy);
        // Two terrains cut away to nothing would also compare equal.
        EXPECT_NE(terrainA.getNumFaces(), 0u);
        EXPECT_EQ(describeOrders(terrainB), describeOrders(terrainA));
        // The cutters are compared after the cut as well, so anything subtract changes in them
        // must change alike.
        EXPECT_EQ(describeOrders(copy), describeOrders(fresh));
    }
}
