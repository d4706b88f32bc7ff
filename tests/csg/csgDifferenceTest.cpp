// The difference terrain minus crater on small solids whose result is known.
#include "csg/csgBound.h"
#include "csg/csgDebugDump.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

namespace {
class csgDifference : public ::testing::Test {
protected:
    std::unique_ptr<csgObject> solid(const std::string& name, const std::string& text) {
        auto object = std::make_unique<csgObject>();
        EXPECT_TRUE(object->load(writeCsg(dir.path(), name, text))) << name;
        return object;
    }
    static double volumeOf(const csgObject& s) { return signedVolume(meshOf(s)); }
    static void expectClosed(const csgObject& s) {
        const CsgClosedness c = checkClosed(meshOf(s));
        EXPECT_TRUE(c.closed) << c.badEdges << " bad edges, e.g. " << c.firstBad;
        EXPECT_TRUE(cornersInVertexList(s));
    }
    // Every vertex UNKNOWN and without neighbours: the state the next crater needs.
    static void expectClean(const csgObject& s) {
        for (const csgVertex* v : s.getVertices()) {
            EXPECT_EQ(v->status, UNKNOWN);
            EXPECT_TRUE(v->adjacentVertices.empty());
        }
        for (unsigned g = 0; g < s.getNumGroups(); ++g)
            for (const csgPolygon* f : *s.getGroup(static_cast<int>(g)))
                EXPECT_EQ(f->getStatus(), UNKNOWN);
    }

    CsgTestRegistry registry;
    TempDir dir;
};
} // namespace

TEST_F(csgDifference, AFarCraterOrAMissingOneLeavesTheSolidAsItWas) {
    auto box = solid("box", csgBoxText(Vector3d(0, 0, 0), Vector3d(1, 1, 1)));
    const std::string before = describeExactly(*box);
    auto far = solid("far", csgSphereText(Vector3d(5, 5, 5), 1.0, 3));
    box->subtract(far.get());
    EXPECT_EQ(describeExactly(*box), before);
    csgObject empty;
    EXPECT_FALSE(empty.load(dir.path() + "/nothing"));
    box->subtract(&empty);
    EXPECT_EQ(describeExactly(*box), before);
    expectClean(*box);
    EXPECT_EQ(box->getArrayCorners(), 36u); // the arrays are rebuilt all the same
}

// An open surface: a flat sheet of two triangles and, far from it, a lone
// triangle. Its edges are open, so the mends would take it for a flap; a crater
// that never reaches a face must leave it as it was.
TEST_F(csgDifference, FacesOfAnOpenSurfaceTheCraterNeverReachedStayAsTheyWere) {
    CsgFileBuilder open;
    open.beginGroup("grass");
    const int s0 = open.addVertex(Vector3d(-4, 0, -4), 0, 0);
    const int s1 = open.addVertex(Vector3d(-4, 0, 4), 0, 1);
    const int s2 = open.addVertex(Vector3d(4, 0, 4), 1, 1);
    const int s3 = open.addVertex(Vector3d(4, 0, -4), 1, 0);
    open.addFace(s0, s1, s2);
    open.addFace(s0, s2, s3);
    const int t0 = open.addVertex(Vector3d(20, 0, 20), 0, 0);
    const int t1 = open.addVertex(Vector3d(20, 0, 22), 0, 1);
    const int t2 = open.addVertex(Vector3d(22, 0, 22), 1, 1);
    open.addFace(t0, t1, t2);
    const struct {
        const char* crater;
        bool missing;
        Vector3d centre;
        bool cutsSheet;
    } cases[] = {{"missing", true, Vector3d(0, 0, 0), false},
                 {"far", false, Vector3d(-20, 0, 20), false},
                 {"into the sheet", false, Vector3d(0.3, 0, -0.2), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crater);
        auto surface = solid("open", open.text());
        const std::string before = describeExactly(*surface);
        csgObject crater;
        if (!c.missing)
            crater.load(writeCsg(dir.path(), "crater", csgSphereText(c.centre, 1.0, 3)));
        surface->subtract(&crater);
        if (!c.cutsSheet) {
            EXPECT_EQ(describeExactly(*surface), before);
            continue;
        }
        EXPECT_GT(surface->getNumFaces(), 3u);
        bool loneKept = false;
        for (const csgPolygon* f : *surface->getGroup(0))
            loneKept = loneKept || (f->getA()->position.x == 20 && f->getB()->position.z == 22 &&
                                    f->getC()->position.x == 22 && f->getUvC().x == 1);
        EXPECT_TRUE(loneKept) << "the lone triangle far from the crater went";
    }
}

TEST_F(csgDifference, ASymmetricSphereTakesItsShareOfTheCube) {
    const struct {
        const char* where;
        Vector3d centre;
        double share;
    } cases[] = {{"corner", Vector3d(0, 0, 0), 1.0 / 8},
                 {"edge midpoint", Vector3d(0.5, 0, 0), 1.0 / 4},
                 {"face centre", Vector3d(0.5, 0.5, 0), 1.0 / 2},
                 {"far corner", Vector3d(1, 1, 1), 1.0 / 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        auto cube = solid("cube", csgBoxText(Vector3d(0, 0, 0), Vector3d(1, 1, 1)));
        auto sphere = solid("sphere", csgSphereText(c.centre, 0.3, 4));
        const double sphereVolume = volumeOf(*sphere);
        cube->subtract(sphere.get());
        expectClosed(*cube);
        expectClean(*cube);
        EXPECT_NEAR(volumeOf(*cube), 1.0 - c.share * sphereVolume, 1e-6);
    }
}

TEST_F(csgDifference, ASphereInsideABlockLeavesAnInwardFacingCavity) {
    auto block = solid("block", csgBoxText(Vector3d(0, 0, 0), Vector3d(4, 4, 4)));
    const std::string sphereText = csgSphereText(Vector3d(2, 2.1, 1.9), 1.0, 4);
    auto sphere = solid("sphere", sphereText);
    const double sphereVolume = volumeOf(*sphere);
    // The crater's texture coordinate of each of its positions.
    std::map<std::tuple<double, double, double>, Vector2d> uvAt;
    for (const csgPolygon* f : *sphere->getGroup(0)) {
        uvAt[{f->getA()->position.x, f->getA()->position.y, f->getA()->position.z}] = f->getUvA();
        uvAt[{f->getB()->position.x, f->getB()->position.y, f->getB()->position.z}] = f->getUvB();
        uvAt[{f->getC()->position.x, f->getC()->position.y, f->getC()->position.z}] = f->getUvC();
    }
    const size_t sphereFaces = sphere->getNumFaces();
    block->subtract(sphere.get());

    expectClosed(*block);
    EXPECT_EQ(countShells(meshOf(*block)), 2);
    EXPECT_NEAR(volumeOf(*block), 64.0 - sphereVolume, 1e-9);
    ASSERT_EQ(block->getNumGroups(), 1u);
    const csgFaceGroup& group = *block->getGroup(0);
    ASSERT_EQ(group.size(), 12 + sphereFaces);
    CsgMesh cavity;
    for (size_t i = 12; i < group.size(); ++i) {
        const csgPolygon* f = group[i];
        const csgVertex* corners[3] = {f->getA(), f->getB(), f->getC()};
        const Vector2d uvs[3] = {f->getUvA(), f->getUvB(), f->getUvC()};
        std::array<int, 3> face;
        for (int k = 0; k < 3; ++k) {
            const Vector3d& p = corners[k]->position;
            const Vector2d expected = uvAt[std::make_tuple(p.x, p.y, p.z)];
            EXPECT_TRUE(uvs[k] == expected);
            face[k] = static_cast<int>(cavity.positions.size());
            cavity.positions.push_back(p);
        }
        cavity.faces.push_back(face);
    }
    EXPECT_NEAR(signedVolume(cavity), -sphereVolume, 1e-9); // facing inward
}

TEST_F(csgDifference, ABoxSharingFacePlanesCutsAwayItsOverlap) {
    auto a = solid("a", csgBoxText(Vector3d(0, 0, 0), Vector3d(2, 1, 1)));
    auto b = solid("b", csgBoxText(Vector3d(1, 0, 0), Vector3d(3, 1, 1)));
    a->subtract(b.get());
    expectClosed(*a);
    EXPECT_NEAR(volumeOf(*a), 1.0, 1e-9);
    EXPECT_NEAR(a->getBound()->xMax, 2.0, 0.0); // the bound stays as it was
    for (unsigned g = 0; g < a->getNumGroups(); ++g)
        for (const csgPolygon* f : *a->getGroup(static_cast<int>(g)))
            for (const csgVertex* v : {f->getA(), f->getB(), f->getC()})
                EXPECT_LE(v->position.x, 1.0);
}

TEST_F(csgDifference, ABoxOnlyTouchingAFaceLeavesTheVolume) {
    auto a = solid("a", csgBoxText(Vector3d(0, 0, 0), Vector3d(1, 1, 1)));
    auto b = solid("b", csgBoxText(Vector3d(1, 0.25, 0.25), Vector3d(2, 0.75, 0.75)));
    a->subtract(b.get());
    expectClosed(*a);
    expectClean(*a);
    EXPECT_NEAR(volumeOf(*a), 1.0, 1e-12);
    EXPECT_GT(a->getNumFaces(), 12u); // the touching footprint is imprinted, not removed
}

// A long thin box through a finely divided slab: each of the box's long side
// faces is crossed by the slab's top along a line over more than a hundred of
// its faces, and its pieces must be broken along every one of them, however
// long the chain of breaks grows.
TEST_F(csgDifference, AFaceCrossedByHundredsOfFacesIsBrokenAlongEveryOne) {
    auto slab =
        solid("slab", csgSlabText(-10, -10, 10, 10, 128, -4.0, [](double x, double) { return 0.01 * x; }));
    auto box = solid("box", csgBoxText(Vector3d(-9.9, -1, -0.05), Vector3d(9.9, 1, 0.05)));
    const double before = volumeOf(*slab);
    slab->subtract(box.get());
    expectClosed(*slab);
    // The box takes 19.8 x 0.1 of the slab from y = -1 up to the top, which
    // lies 1 above that on average along x.
    EXPECT_NEAR(before - volumeOf(*slab), 19.8 * 0.1 * 1.0, 1e-9);
}

// A cut gives new normals to the vertices whose faces it changed only; every
// other normal, and the arrays built from them, must be what shading and
// building the whole solid afresh gives, crater after crater.
// The slab's arrays are written in place crater after crater, as in the game,
// with whatever room earlier cuts left them; its twin takes the same craters
// and has its normals and arrays made whole after each.
TEST_F(csgDifference, NormalsAndArraysAfterEachCraterAreThoseOfAFullRebuild) {
    const std::string text =
        csgSlabText(-10, -10, 10, 10, 12, -4.0, [](double x, double z) { return csgHills(x, z, 0.0); });
    auto slab = solid("slab", text);
    auto twin = solid("twin", text);
    slab->buildArrays();
    const double centres[][3] = {{1, 0, 1},      {1.5, 0.5, 0.5}, {-6, -1, 4},
                                 {9.5, 0, -9.5}, {0, -3.8, 0},    {4, 0, -3}};
    for (const auto& at : centres) {
        SCOPED_TRACE(at[0]);
        for (csgObject* s : {slab.get(), twin.get()}) {
            auto crater = solid("crater", csgSphereText(Vector3d(at[0], at[1], at[2]), 2.5, 4));
            s->subtract(crater.get());
        }
        ASSERT_EQ(describeExactly(*slab), describeExactly(*twin));
        for (csgVertex* v : twin->getVertices())
            v->computeNormal();
        twin->buildArrays();
        for (size_t i = 0; i < twin->getVertices().size(); ++i)
            ASSERT_TRUE(slab->getVertices()[i]->normal == twin->getVertices()[i]->normal) << "vertex " << i;
        const size_t n = twin->getArrayCorners();
        ASSERT_EQ(slab->getArrayCorners(), n);
        EXPECT_TRUE(
            std::equal(twin->getPositionArray(), twin->getPositionArray() + 3 * n, slab->getPositionArray()));
        EXPECT_TRUE(
            std::equal(twin->getTexCoordArray(), twin->getTexCoordArray() + 2 * n, slab->getTexCoordArray()));
        EXPECT_TRUE(
            std::equal(twin->getNormalArray(), twin->getNormalArray() + 3 * n, slab->getNormalArray()));
    }
}

TEST_F(csgDifference, DumpFacesListsAGroupAndTheFace) {
    auto box = solid("box", csgBoxText(Vector3d(0, 0, 0), Vector3d(1, 1, 1)));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const csgFaceGroup& group = *box->getGroup(0);
    dumpFaces(group[0], &group);
    std::filesystem::current_path(before);
    std::ifstream in(dir.path() + "/debugcsg.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("0 \nv0 \nx0 y0 z0 \nv1 \nx0 y1 z0 \n", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("10 \n"), std::string::npos);
    EXPECT_EQ(text.find("11 \n"), std::string::npos); // all but the last face
    EXPECT_NE(text.find("\nstupid a \nFACEA\nv0 \nx0 y0 z0 \n"), std::string::npos);
}
