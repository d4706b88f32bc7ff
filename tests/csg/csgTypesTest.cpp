// The small solid-geometry types: vertices, faces, bounds.
#include "csg/csgBound.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Checks small triangles, vertices and boxes against values worked out by hand. Faces hold
// pointers to their corners and enter themselves in each corner's face list, so the vertices are
// declared first and outlive the faces. Through that list a vertex averages its normal; through a
// separate list of neighbours it spreads a status. Boxes are built from vertices too, then tested
// for overlap, growth and shifting.
TEST(csgPolygon, EqualsOnlyInTheCyclicOrdersWithinTheTolerance) {
    csgVertex a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    csgVertex a2(0.5e-5, 0, 0), b2(1, 0.9e-5, 0), c2(0, 1, -0.9e-5);
    csgPolygon f(&a, &b, &c);
    csgPolygon rotated(&b, &c, &a);
    // Swapping two corners reverses the winding, so no rotation of a, b, c matches it.
    csgPolygon reversed(&a, &c, &b);
    csgPolygon near(&a2, &b2, &c2);
    EXPECT_TRUE(f.equals(&rotated));
    EXPECT_TRUE(rotated.equals(&f));
    EXPECT_FALSE(f.equals(&reversed));
    EXPECT_TRUE(f.equals(&near));
}

TEST(csgPolygon, PlaneAreaAndInvertTwiceGiveTheFaceBack) {
    csgVertex a(0, 0, 1), b(2, 0, 1), c(0, 2, 1);
    csgPolygon f(&a, &b, &c);
    f.setUvA(Vector2d(0, 0));
    f.setUvB(Vector2d(1, 0));
    f.setUvC(Vector2d(0, 1));
    EXPECT_TRUE(f.getNormal() == Vector3d(0, 0, 1));
    // The distance is minus the normal times a corner: -(1 * 1) = -1. A point at z = 3 then lies 3
    // - 1 = 2 in front.
    EXPECT_EQ(f.getPlaneDistance(), -1.0);
    EXPECT_EQ(f.getArea(), 2.0);
    csgVertex above(5, 5, 3);
    EXPECT_EQ(f.distance(&above), 2.0);
    f.invert();
    EXPECT_EQ(f.getB(), &c);
    EXPECT_TRUE(f.getUvB() == Vector2d(0, 1)); // every corner keeps its own coordinate
    EXPECT_TRUE(f.getNormal() == Vector3d(0, 0, -1));
    EXPECT_EQ(f.getPlaneDistance(), 1.0);
    f.invert();
    EXPECT_EQ(f.getB(), &b);
    EXPECT_EQ(f.getC(), &c);
    EXPECT_TRUE(f.getUvC() == Vector2d(0, 1));
    EXPECT_TRUE(f.getNormal() == Vector3d(0, 0, 1));
    EXPECT_EQ(f.getPlaneDistance(), -1.0);
    EXPECT_EQ(f.getBound()->zMax, 1.0);
}

TEST(csgPolygon, RegistersWithItsCornersForItsLifetime) {
    csgVertex a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    {
        csgPolygon f(&a, &b, &c);
        csgPolygon twice(&a, &a, &b); // degenerate, but listed once
        EXPECT_TRUE(a.hasFace(&f));
        EXPECT_EQ(a.faces.size(), 2u);
        // Two corners are the same vertex, so the edges span no area and the normal stays zero.
        EXPECT_TRUE(twice.getNormal() == Vector3d(0, 0, 0));
        a.status = INSIDE;
        f.resetStatus();
        EXPECT_EQ(a.status, UNKNOWN);
    }
    // Both faces ended with the block; an entry left behind would be a dangling pointer.
    EXPECT_TRUE(a.faces.empty());
    EXPECT_TRUE(b.faces.empty());
    EXPECT_TRUE(c.faces.empty());
}

TEST(csgVertex, NormalIsTheAreaWeightedMeanOfItsFaces) {
    csgVertex v(0, 0, 0);
    // Without faces there is nothing to average, and the zero sum must not turn into NaN.
    v.computeNormal();
    EXPECT_TRUE(v.normal == Vector3d(0, 0, 0));
    // Area 2 facing +y, area 1 facing +x.
    csgVertex p(0, 0, 2), q(2, 0, 0), r(0, 1, 0), s(0, 0, 2);
    csgPolygon up(&v, &p, &q);
    csgPolygon side(&v, &r, &s);
    ASSERT_TRUE(up.getNormal() == Vector3d(0, 1, 0));
    ASSERT_TRUE(side.getNormal() == Vector3d(1, 0, 0));
    v.computeNormal();
    // Weighted sum: 1 * (1, 0, 0) + 2 * (0, 1, 0). Without the weights the mean would lean along
    // (1, 1, 0).
    Vector3d expected(1, 2, 0);
    expected.normalize();
    EXPECT_NEAR((v.normal - expected).length(), 0.0, 1e-15);
}

TEST(csgVertex, MarkSpreadsThroughUnknownNeighboursOnly) {
    std::vector<std::unique_ptr<csgVertex>> ring;
    for (int i = 0; i < 6; ++i)
        ring.push_back(std::make_unique<csgVertex>(i, 0, 0));
    for (int i = 0; i < 6; ++i) {
        ring[i]->addAdjacentVertex(ring[(i + 1) % 6].get());
        // Adding 5 modulo 6 steps back by one without a negative index: vertex 0 gets 5.
        ring[i]->addAdjacentVertex(ring[(i + 5) % 6].get());
        ring[i]->addAdjacentVertex(ring[(i + 1) % 6].get()); // no duplicates
    }
    EXPECT_EQ(ring[0]->adjacentVertices.size(), 2u);
    // The ring closes on itself, so the spread ends only because marked vertices are not entered
    // again.
    ring[0]->mark(OUTSIDE);
    for (const auto& v : ring)
        EXPECT_EQ(v->status, OUTSIDE);

    // A chain 0-1-2-3 with 2 INSIDE: the spread from 0 stops at it.
    std::vector<std::unique_ptr<csgVertex>> chain;
    for (int i = 0; i < 4; ++i)
        chain.push_back(std::make_unique<csgVertex>(i, 0, 0));
    for (int i = 0; i < 3; ++i) {
        chain[i]->addAdjacentVertex(chain[i + 1].get());
        chain[i + 1]->addAdjacentVertex(chain[i].get());
    }
    chain[2]->status = INSIDE;
    chain[0]->mark(OUTSIDE);
    EXPECT_EQ(chain[1]->status, OUTSIDE);
    EXPECT_EQ(chain[2]->status, INSIDE);
    EXPECT_EQ(chain[3]->status, UNKNOWN);
}

TEST(csgVertex, MarkCrossesAHugeRegionWithoutDeepRecursion) {
    const int count = 400000;
    // Sized once and never grown, since the neighbours are passed as addresses into this vector.
    std::vector<csgVertex> line(count);
    for (int i = 0; i + 1 < count; ++i) {
        line[i].addAdjacentVertex(&line[i + 1]);
        line[i + 1].addAdjacentVertex(&line[i]);
    }
    line[0].mark(INSIDE);
    EXPECT_EQ(line[count - 1].status, INSIDE);
    EXPECT_TRUE(line[count / 2].hasAdjacentVertex(&line[count / 2 + 1]));
    line[5].removeAdjacentVertex(&line[6]);
    EXPECT_FALSE(line[5].hasAdjacentVertex(&line[6]));
}

TEST(csgBound, OverlapCountsTouchingAndHairlineGaps) {
    csgVertex o(0, 0, 0), x(1, 1, 1), y(0.5, 0.5, 0.5);
    const csgBound unit(&o, &x, &y);
    // The unit box ends at x = 1, so dx is the gap between the two; their y and z ranges coincide.
    auto boxAt = [](double dx) {
        csgVertex p(1 + dx, 0, 0), q(2 + dx, 1, 1), r(1.5 + dx, 0.5, 0.5);
        return csgBound(&p, &q, &r);
    };
    EXPECT_TRUE(unit.overlap(&unit));
    const csgBound sharing = boxAt(0.0);
    // 5e-11 still counts as contact and 1e-9 does not, so the tolerance lies between them.
    const csgBound hairline = boxAt(5e-11);
    const csgBound apart = boxAt(1e-9);
    EXPECT_TRUE(unit.overlap(&sharing));
    EXPECT_TRUE(unit.overlap(&hairline));
    EXPECT_FALSE(unit.overlap(&apart));
    EXPECT_FALSE(apart.overlap(&unit));
}

TEST(csgBound, ExtendMovesOnlyTheComponentsBeyondTheBox) {
    csgVertex o(0, 0, 0), x(1, 1, 1);
    std::vector<csgVertex*> list = {&o, &x};
    csgBound box(list);
    csgVertex inside(0.5, 0.5, 0.5);
    box.extend(&inside);
    EXPECT_EQ(box.xMin, 0.0);
    EXPECT_EQ(box.xMax, 1.0);
    csgVertex beyond(0.5, 3, 0.5);
    box.extend(&beyond);
    EXPECT_EQ(box.yMax, 3.0);
    EXPECT_EQ(box.xMax, 1.0);
    EXPECT_EQ(box.zMax, 1.0);
    // Both ends shift along: xMin becomes 0 + 1 = 1 and zMax 1 - 1 = 0.
    box.translate(1, 0, -1);
    EXPECT_EQ(box.getMin().x, 1.0f);
    EXPECT_EQ(box.getMax().z, 0.0f);
}
