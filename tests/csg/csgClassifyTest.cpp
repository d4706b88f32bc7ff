// Classifying a face against another solid: from its corners, or by a ray.
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "platform/Win32Api.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// A solid of the given faces, one group per entry.
std::string groupsText(const std::vector<std::vector<Vector3d>>& groups) {
    CsgFileBuilder b;
    for (const auto& corners : groups) {
        b.beginGroup("ground");
        for (size_t i = 0; i + 2 < corners.size(); i += 3) {
            const int p = b.addVertex(corners[i], 0, 0);
            const int q = b.addVertex(corners[i + 1], 0, 0);
            const int r = b.addVertex(corners[i + 2], 0, 0);
            b.addFace(p, q, r);
        }
    }
    return b.text();
}
} // namespace

TEST(csgClassify, SimpleClassifyTakesTheFirstSidedCorner) {
    const struct {
        int a, b, c;
        bool classified;
        int status;
    } cases[] = {{INSIDE, OUTSIDE, UNKNOWN, true, INSIDE},
                 {BOUNDARY, OUTSIDE, INSIDE, true, OUTSIDE},
                 {BOUNDARY, BOUNDARY, BOUNDARY, false, UNKNOWN},
                 {OPPOSITE, UNKNOWN, INSIDE, true, INSIDE}};
    for (const auto& c : cases) {
        csgVertex a(0, 0, 0, c.a), b(1, 0, 0, c.b), v(0, 1, 0, c.c);
        csgPolygon f(&a, &b, &v);
        EXPECT_EQ(f.simpleClassify(), c.classified);
        EXPECT_EQ(f.getStatus(), c.status);
    }
}

TEST(csgClassify, EdgeTestsAndPointInFace) {
    // Run along y, height along z.
    const Vector3d e1(0, 0, 0), e2(0, 2, 2);
    EXPECT_EQ(csgPolygon::linePositionInX(Vector3d(0, 1, 0), e1, e2), UP);
    EXPECT_EQ(csgPolygon::linePositionInX(Vector3d(0, 1, 3), e1, e2), DOWN);
    EXPECT_EQ(csgPolygon::linePositionInX(Vector3d(0, 1, 1), e1, e2), ON);
    EXPECT_EQ(csgPolygon::linePositionInX(Vector3d(0, 2, 2), e1, e2), ON); // the end of the run is tested
    EXPECT_EQ(csgPolygon::linePositionInX(Vector3d(0, 3, 0), e1, e2), NONE);
    EXPECT_EQ(csgPolygon::linePositionInX(Vector3d(0, 0, 5), e1, Vector3d(7, 0, 1)), NONE); // no run
    EXPECT_EQ(csgPolygon::linePositionInY(Vector3d(1, 9, 0.5), Vector3d(0, 0, 0), Vector3d(2, 0, 2)), UP);
    EXPECT_EQ(csgPolygon::linePositionInZ(Vector3d(1, 0.5, 9), Vector3d(0, 0, 0), Vector3d(2, 2, 0)), UP);

    csgVertex a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    const csgPolygon floor(&a, &b, &c);
    EXPECT_TRUE(floor.hasPoint(Vector3d(0.5, 0.5, 0)));
    EXPECT_TRUE(floor.hasPoint(Vector3d(1, 1, 0))); // on an edge
    EXPECT_TRUE(floor.hasPoint(Vector3d(2, 0, 0))); // at a corner
    EXPECT_FALSE(floor.hasPoint(Vector3d(1.5, 1.5, 0)));
    EXPECT_FALSE(floor.hasPoint(Vector3d(-0.1, 1, 0)));
    csgVertex d(0, 0, 0), e(0, 2, 0), f(0, 0, 2);
    const csgPolygon wall(&d, &e, &f); // x = 0: tested in y and z
    EXPECT_TRUE(wall.hasPoint(Vector3d(0, 0.5, 0.5)));
    EXPECT_FALSE(wall.hasPoint(Vector3d(0, 1.5, 1.5)));
}

namespace {
class csgRay : public ::testing::Test {
protected:
    // The face being classified: centroid at the origin, facing +y.
    csgVertex a{-1, 0, -1}, b{0, 0, 2}, c{1, 0, -1};
    csgPolygon face{&a, &b, &c};
    CsgTestRegistry registry;
    TempDir dir;

    int classifyAgainst(const std::vector<std::vector<Vector3d>>& groups) {
        csgObject other;
        EXPECT_TRUE(other.load(writeCsg(dir.path(), "other", groupsText(groups))));
        face.setStatus(UNKNOWN);
        face.rayTraceClassify(&other);
        return face.getStatus();
    }
};

// Triangles in the plane y = h facing +y or -y, around the point (x, h, z).
std::vector<Vector3d> flat(double x, double h, double z, bool up) {
    const Vector3d p(x - 1, h, z - 1), q(x, h, z + 2), r(x + 1, h, z - 1);
    return up ? std::vector<Vector3d>{p, q, r} : std::vector<Vector3d>{p, r, q};
}
} // namespace

TEST_F(csgRay, TheNearestFaceAheadDecides) {
    EXPECT_EQ(classifyAgainst({}), OUTSIDE);
    EXPECT_EQ(classifyAgainst({flat(5, 5, 5, true)}), OUTSIDE); // missed
    EXPECT_EQ(classifyAgainst({flat(0, 3, 0, true)}), INSIDE);  // left through it
    EXPECT_EQ(classifyAgainst({flat(0, 3, 0, false)}), OUTSIDE);
    EXPECT_EQ(classifyAgainst({flat(0, 6, 0, false), flat(0, 3, 0, true)}), INSIDE);
    EXPECT_EQ(classifyAgainst({flat(0, -3, 0, true)}), OUTSIDE); // behind does not count
    EXPECT_EQ(classifyAgainst({flat(0, 0, 0, true)}), SAME);
    EXPECT_EQ(classifyAgainst({flat(0, 0, 0, false)}), OPPOSITE);
}

TEST_F(csgRay, AHitAtTheWorldOriginCounts) {
    // Moved so that its ray from (0, -2, 0) meets the other face at (0, 0, 0).
    for (csgVertex* v : {&a, &b, &c})
        v->position.y = -2;
    face.computeNormal();
    face.updatePlane();
    EXPECT_EQ(classifyAgainst({flat(0, 0, 0, true)}), INSIDE);
}

TEST_F(csgRay, AnAbandonedPassDecidesNothing) {
    // The first pass meets a face exactly at its corner, then finds the ray
    // lying in the plane x = 0 of a later face and nudges it off; the nudged
    // ray (every component grows) passes the corner by. Nothing is ahead then.
    const std::vector<Vector3d> corner = {Vector3d(0, 5, 0), Vector3d(0, 5, -1), Vector3d(-1, 5, 0)};
    const std::vector<Vector3d> inPlane = {Vector3d(0, -1, 1), Vector3d(0, -1, 2), Vector3d(0, 1, 1.5)};
    crtSrand(1);
    EXPECT_EQ(classifyAgainst({corner, inPlane}), OUTSIDE);
    // Without the nudge the corner decides.
    EXPECT_EQ(classifyAgainst({corner}), INSIDE);
}

// The recheck of the faces near a crater takes a ray's answer from the first
// classification instead of asking again only where the ray needed no nudge:
// a nudge draws on the random numbers, which the second ray must draw again.
// The crater's look for a leaked spread asks without a nudge, so that looking
// changes nothing that comes after.
TEST_F(csgRay, ARayTellsWhetherItWasNudgedAndOnlyThenDrawsRandomNumbers) {
    const std::vector<Vector3d> corner = {Vector3d(0, 5, 0), Vector3d(0, 5, -1), Vector3d(-1, 5, 0)};
    const std::vector<Vector3d> inPlane = {Vector3d(0, -1, 1), Vector3d(0, -1, 2), Vector3d(0, 1, 1.5)};
    // The first pass alone, asked without a nudge, gives no answer where it
    // lay in a plane, and never draws.
    const struct {
        std::vector<std::vector<Vector3d>> other;
        int answer;
        bool nudged;
        int unnudged;
    } cases[] = {{{corner, inPlane}, OUTSIDE, true, UNKNOWN},
                 {{corner}, INSIDE, false, INSIDE},
                 {{}, OUTSIDE, false, OUTSIDE}};
    for (const auto& c : cases) {
        csgObject other;
        ASSERT_TRUE(other.load(writeCsg(dir.path(), "other", groupsText(c.other))));
        crtSrand(7);
        const int untouched = crtRand();
        crtSrand(7);
        bool nudged = !c.nudged;
        face.setStatus(SAME);
        EXPECT_EQ(face.rayAnswer(&other, nullptr, &nudged), c.answer);
        EXPECT_EQ(nudged, c.nudged);
        EXPECT_EQ(crtRand() != untouched, c.nudged);
        EXPECT_EQ(face.getStatus(), SAME); // asking leaves the status alone
        crtSrand(7);
        EXPECT_EQ(face.unnudgedRayAnswer(&other, nullptr), c.unnudged);
        EXPECT_EQ(crtRand(), untouched);
    }
}

TEST_F(csgRay, ClassifyFacesSpreadsOneRayOverAConnectedRegion) {
    auto cube = std::make_unique<csgObject>();
    ASSERT_TRUE(cube->load(writeCsg(dir.path(), "cube", csgBoxText(Vector3d(0, 0, 0), Vector3d(1, 1, 1)))));
    csgObject block;
    ASSERT_TRUE(
        block.load(writeCsg(dir.path(), "block", csgBoxText(Vector3d(-5, -5, -5), Vector3d(5, 5, 5)))));
    block.subtract(cube.get()); // classifies the crater, the cube, against block
    for (const csgPolygon* f : *cube->getGroup(0))
        EXPECT_EQ(f->getStatus(), INSIDE);
    for (const csgVertex* v : cube->getVertices()) {
        EXPECT_EQ(v->status, INSIDE);
        EXPECT_GE(v->adjacentVertices.size(), 3u);
    }
}
