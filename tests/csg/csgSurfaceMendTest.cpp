// The coarse mends on small hand-made surfaces: a closed solid is spoilt the
// way a near-miss cut spoils one, and the mends must give the closed solid
// back, face for face.
#include "csg/csgSurfaceMend.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "support/CsgFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace {
// A surface of its own vertices and faces in one group, mended whole.
class HandMadeSurface final : public csgSurfaceMend::Surface {
public:
    HandMadeSurface() { groups.push_back(std::make_unique<csgFaceGroup>()); }
    ~HandMadeSurface() {
        for (const auto& group : groups)
            for (csgPolygon* f : *group)
                delete f;
    }
    csgVertex* vertex(double x, double y, double z) {
        owned.push_back(std::make_unique<csgVertex>(x, y, z));
        vertices.push_back(owned.back().get());
        return vertices.back();
    }
    csgPolygon* face(csgVertex* a, csgVertex* b, csgVertex* c) { return append(groups[0].get(), a, b, c); }
    void remove(const csgPolygon* f) {
        csgFaceGroup& group = *groups[0];
        const auto at = std::find(group.begin(), group.end(), f);
        ASSERT_NE(at, group.end());
        removeFace(*at);
        dropEmptySlots(&group);
    }
    // The faces as corner triples, each from its first corner in memory order.
    std::set<std::array<const csgVertex*, 3>> faceSet() const {
        std::set<std::array<const csgVertex*, 3>> set;
        for (const csgPolygon* f : *groups[0]) {
            std::array<const csgVertex*, 3> c{f->getA(), f->getB(), f->getC()};
            std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
            set.insert(c);
        }
        return set;
    }
    // Closed as the soaks judge a solid: every directed edge used once and
    // its reverse once.
    bool closed() const {
        CsgMesh mesh;
        for (const csgVertex* v : vertices)
            mesh.positions.push_back(v->position);
        const auto index = [this](const csgVertex* v) {
            return static_cast<int>(std::find(vertices.begin(), vertices.end(), v) - vertices.begin());
        };
        for (const csgPolygon* f : *groups[0])
            mesh.faces.push_back({index(f->getA()), index(f->getB()), index(f->getC())});
        return checkClosed(mesh).closed;
    }

    const std::vector<std::unique_ptr<csgFaceGroup>>& faceGroups() const override { return groups; }
    const std::vector<csgVertex*>& vertexList() const override { return vertices; }
    const std::vector<csgVertex*>& cutCorners() const override { return none; }
    void markCut(csgVertex*) override {}
    bool wholeSolid() const override { return true; }
    void addPiece(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c, const Vector2d&,
                  const Vector2d&, const Vector2d&) override {
        append(group, a, b, c);
    }
    void removeFace(csgPolygon*& slot) override {
        delete slot;
        slot = nullptr;
    }

private:
    csgPolygon* append(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c) {
        csgPolygon* f = new csgPolygon(a, b, c);
        f->setOrderKey(nextKey++);
        group->push_back(f);
        return f;
    }

    std::vector<std::unique_ptr<csgVertex>> owned;
    std::vector<csgVertex*> vertices, none;
    std::vector<std::unique_ptr<csgFaceGroup>> groups;
    std::uint64_t nextKey = 0;
};

void mend(HandMadeSurface* surface) {
    csgSurfaceMend(*surface).stitchCracks();
}

// A tetrahedron's corners and its three sides; the caller lays the bottom,
// the triangle u, v, p, as one face or more.
struct Tetrahedron {
    csgVertex *u, *v, *p, *q;
};
Tetrahedron tetrahedronCorners(HandMadeSurface* s) {
    return {s->vertex(0, 0, 0), s->vertex(3, 0, 0), s->vertex(1.5, 0, 2.5), s->vertex(1.5, 2.5, 1)};
}
Tetrahedron tetrahedronSides(HandMadeSurface* s) {
    const Tetrahedron t = tetrahedronCorners(s);
    s->face(t.v, t.u, t.q);
    s->face(t.p, t.v, t.q);
    s->face(t.u, t.p, t.q);
    return t;
}
// The tetrahedron's corners and the two sides away from the edge u-v; the
// caller lays the side over u-v and the bottom.
Tetrahedron sidesAwayFromUV(HandMadeSurface* s) {
    const Tetrahedron t = tetrahedronCorners(s);
    s->face(t.p, t.v, t.q);
    s->face(t.u, t.p, t.q);
    return t;
}
// The tetrahedron closed, its bottom one face.
Tetrahedron closedTetrahedron(HandMadeSurface* s) {
    const Tetrahedron t = tetrahedronSides(s);
    s->face(t.u, t.v, t.p);
    return t;
}
} // namespace

// A long sliver hanging off an edge of the surface, two faces that pair the
// edge between them: it doubles the surface's edge and its other edges lead
// nowhere. It covers more than a stray patch may, but is a hundredth of a
// unit wide at most, so the last mend takes it out.
TEST(csgSurfaceMend, TakesOutALongSliverHangingOffTheSurface) {
    HandMadeSurface s;
    // A closed tetrahedron, and the sliver on its edge from u to v.
    const Tetrahedron t = closedTetrahedron(&s);
    csgVertex *u = t.u, *v = t.v;
    ASSERT_TRUE(s.closed());
    const auto solid = s.faceSet();
    csgVertex* w = s.vertex(1.5, -0.008, 0);
    csgVertex* x = s.vertex(2.9, -0.0005, 0.0005);
    s.face(u, v, w);
    s.face(v, x, w);
    mend(&s);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(s.faceSet(), solid);
}

// A slit whose loop of open edges runs round two slivers, past both ends of
// an edge the surface already has: a fan from the loop's first corner would
// lay a diagonal over that edge. The fan from a corner whose pieces close the
// loop lays the lost face again and takes the two slivers, each lying under
// one of its pieces turned over.
TEST(csgSurfaceMend, FansASlitFromACornerWhoseFanClosesIt) {
    HandMadeSurface s;
    // A tent: a grid of 4 x 4 corners a hundredth apart on top, every edge
    // of its border joined to a corner below. The grid goes row by row in z,
    // so the slit's loop meets its corner at (2, 0) first.
    csgVertex* grid[4][4];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            grid[i][j] = s.vertex(0.01 * i, 0, 0.01 * j);
    csgVertex* below = s.vertex(0.015, -0.01, 0.015);
    csgPolygon* lost = nullptr;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            csgPolygon* f = s.face(grid[i][j], grid[i][j + 1], grid[i + 1][j + 1]);
            if (i == 1 && j == 1)
                lost = f;
            s.face(grid[i][j], grid[i + 1][j + 1], grid[i + 1][j]);
        }
    for (int k = 0; k < 3; ++k) {
        s.face(below, grid[k][0], grid[k + 1][0]);
        s.face(below, grid[3][k], grid[3][k + 1]);
        s.face(below, grid[k + 1][3], grid[k][3]);
        s.face(below, grid[0][k + 1], grid[0][k]);
    }
    ASSERT_TRUE(s.closed());
    const auto solid = s.faceSet();
    // The lost face's place is left open, and two slivers from its corners
    // reach the neighbouring edge from (2, 0) to (3, 0).
    s.remove(lost);
    s.face(grid[1][2], grid[2][0], grid[1][1]);
    s.face(grid[3][0], grid[2][2], grid[1][1]);
    mend(&s);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(s.faceSet(), solid);
}

// The bottom's edge along u-v broken at ten cut points 1.2e-5 off the line,
// a little over the tolerance, so the stitch does not break the side beyond
// at them: the slit between has twelve corners, more than a slit of the
// first passes, but no more area, and the last slit fill closes it.
TEST(csgSurfaceMend, FansALongSlitAlongAChainOfCutPointsOffAnEdge) {
    HandMadeSurface s;
    const Tetrahedron t = tetrahedronSides(&s);
    csgVertex* from = t.u;
    for (int k = 1; k <= 11; ++k) {
        csgVertex* to = k == 11 ? t.v : s.vertex(3.0 * k / 11, 0, 1.2e-5);
        s.face(from, to, t.p);
        from = to;
    }
    const auto before = s.faceSet();
    ASSERT_FALSE(s.closed());
    mend(&s);
    EXPECT_TRUE(s.closed());
    const auto after = s.faceSet();
    EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end())) << "a face went";
}

// A slit left where a sliver was lost, with a face hanging by one edge over
// it where the sliver was: the loop of open edges runs round both and covers
// more than a slit may, but the fan that takes the hanging face away lays
// just the sliver again.
TEST(csgSurfaceMend, FansASlitRoundAFaceHangingOverIt) {
    HandMadeSurface s;
    // A tetrahedron whose bottom is a fan round m, which lies a ten-thousandth
    // off the edge from u to v.
    const Tetrahedron t = tetrahedronSides(&s);
    csgVertex* m = s.vertex(0.3, 0, 1e-4);
    const csgPolygon* sliver = s.face(t.u, t.v, m);
    s.face(t.v, t.p, m);
    s.face(t.p, t.u, m);
    ASSERT_TRUE(s.closed());
    const auto solid = s.faceSet();
    s.remove(sliver);
    s.face(s.vertex(0.15, 0.03, 0), m, t.u);
    mend(&s);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(s.faceSet(), solid);
}

// A face lost where the cut points of one crossing came out as a cluster at
// its corner: the side beside it was broken at a second point a few
// ten-thousandths from the corner, so the hole's loop has four open edges,
// one of them that short. It covers far more than a slit, but three long
// edges round a hole are a face lost, and the fan over the loop lays it again.
TEST(csgSurfaceMend, LaysAgainAFaceLostWithACornerCutInTwo) {
    HandMadeSurface s;
    const Tetrahedron t = tetrahedronCorners(&s);
    csgVertex *u = t.u, *v = t.v, *p = t.p, *q = t.q;
    csgVertex* nearU = s.vertex(4e-4, 0, -1e-4);
    s.face(p, v, q);
    s.face(u, p, q);
    s.face(v, nearU, q);
    s.face(nearU, u, q);
    mend(&s);
    EXPECT_TRUE(s.closed());
    // The pieces laid cover the bottom, the loop u, nearU, v, p, once.
    double laid = 0.0;
    for (const csgPolygon* f : *s.faceGroups()[0])
        if (f->getA()->position.y == 0 && f->getB()->position.y == 0 && f->getC()->position.y == 0)
            laid += f->getArea();
    EXPECT_NEAR(laid, 0.5 * 3 * 2.5 + 0.5 * 3 * 1e-4, 1e-12);
}

// A fin of no volume hanging off an edge of the surface: a fan round a point
// and a face turned over on it, lying over the same ground both ways round.
// The fan's outer edge along the surface's edge is broken at m, where the
// surface's own faces meet, so the fin's long edge is open and the two
// beside it are used twice. It covers far more than a stray patch may, but
// it holds nothing, so it goes whole.
TEST(csgSurfaceMend, TakesAwayAFinLyingOverItselfWhateverItCovers) {
    HandMadeSurface s;
    // A tetrahedron whose edge from u to v is broken at m on both sides.
    const Tetrahedron t = tetrahedronCorners(&s);
    csgVertex *u = t.u, *v = t.v, *p = t.p, *q = t.q;
    csgVertex* m = s.vertex(1.5, 0, 0);
    s.face(v, m, q);
    s.face(m, u, q);
    s.face(p, v, q);
    s.face(u, p, q);
    s.face(u, m, p);
    s.face(m, v, p);
    ASSERT_TRUE(s.closed());
    const auto solid = s.faceSet();
    // The fin over u, v, w, in a plane of its own.
    csgVertex* w = s.vertex(1.5, -1.5, -1.5);
    csgVertex* c = s.vertex(1.5, -0.5, -0.5);
    s.face(c, u, m);
    s.face(c, m, v);
    s.face(c, v, w);
    s.face(c, w, u);
    s.face(u, w, v);
    mend(&s);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(s.faceSet(), solid);
}

// Two cut points lying a little over the tolerance off an edge, where the
// side beyond it is broken at both and a fan from a crater corner runs along
// it from the first. The bottom's face over the edge runs it whole, and two
// of the bottom's faces, turned against it, cover it from the far end to the
// first cut point: counted as they are, the edges along it are used twice one
// way and once the other, so no slit fill takes the crack. Broken at the two
// points, the face over the edge lays the turned-over twins of those two, and
// the bottom comes out as it was before they were made.
TEST(csgSurfaceMend, BreaksAnEdgeAtCutPointsALittleOffItWhereFacesCoverItBothWays) {
    HandMadeSurface s;
    const Tetrahedron t = tetrahedronCorners(&s);
    csgVertex *u = t.u, *v = t.v, *p = t.p, *q = t.q;
    csgVertex* x = s.vertex(1, 0, 2.3e-5);
    csgVertex* y = s.vertex(2, 0, 2.3e-5);
    csgVertex* z = s.vertex(1.2, 0, 0.5);
    csgVertex* c = s.vertex(2.2, 0, 0.6);
    // The side beyond the edge, broken at both points, and the other two.
    s.face(v, y, q);
    s.face(y, x, q);
    s.face(x, u, q);
    s.face(p, v, q);
    s.face(u, p, q);
    // The bottom, with the fan from c along the edge from x.
    s.face(x, y, c);
    s.face(y, v, c);
    s.face(x, c, z);
    s.face(c, v, p);
    s.face(z, c, p);
    s.face(u, z, p);
    const csgPolygon* lost = s.face(u, x, z);
    ASSERT_TRUE(s.closed());
    const auto solid = s.faceSet();
    s.remove(lost);
    s.face(u, v, z);
    s.face(y, x, z);
    s.face(z, v, y);
    ASSERT_FALSE(s.closed());
    mend(&s);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(s.faceSet(), solid);
}

// A pillow of no volume hanging off an edge of the surface: four faces in a
// plane through the edge cover the same ground both ways round, differently
// broken, and are closed in themselves. Every edge is matched, the surface's
// edge is used twice each way, and the pillow goes whole.
TEST(csgSurfaceMend, TakesAwayAFlatPillowClosedInItself) {
    HandMadeSurface s;
    const Tetrahedron t = closedTetrahedron(&s);
    ASSERT_TRUE(s.closed());
    const auto solid = s.faceSet();
    csgVertex* nearV = s.vertex(2.6, -0.3, -0.3);
    csgVertex* nearU = s.vertex(0.4, -0.3, -0.3);
    s.face(t.u, nearV, t.v);
    s.face(t.u, nearU, nearV);
    s.face(nearU, t.v, nearV);
    s.face(nearU, t.u, t.v);
    ASSERT_FALSE(s.closed());
    mend(&s);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(s.faceSet(), solid);
}

// A sheet hanging off an edge of the surface, as two craters' faces lying
// nearly in one plane leave it: two faces in the bottom's plane carry the
// bottom on past the edge u-v, where the surface turns up. The edge is used
// twice one way, the sheet's other edges lead nowhere, and it covers far
// more than a stray patch may; lying in one plane, it bounds nothing and
// goes whole.
TEST(csgSurfaceMend, TakesAwayAFlatSheetHangingPastAnEdgeWhateverItCovers) {
    HandMadeSurface s;
    const Tetrahedron t = closedTetrahedron(&s);
    ASSERT_TRUE(s.closed());
    const auto solid = s.faceSet();
    csgVertex* w = s.vertex(1.5, 0, -1.0);
    csgVertex* x = s.vertex(3.5, 0, -0.8);
    s.face(t.v, t.u, w);
    s.face(t.v, w, x);
    mend(&s);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(s.faceSet(), solid);
}

// A face left standing in a hole, as a crater reaching through the bottom of
// a piece along the rim an earlier crater left there leaves it: the bottom is
// broken along u-v at m1 and m2, but the side beyond keeps its edge v-u
// whole, matched by a face over u-v that covers part of the bottom the same
// way round. That face's other edges lead nowhere, and no point of the chain
// u, m1, m2, v lies on an open edge, so the stitch has nothing to break. The
// face goes, the side is broken at the chain's points, and the solid is as
// it was before the face was laid and the side laid whole.
TEST(csgSurfaceMend, TakesAwayAFaceAlongWhoseEdgeAChainOfOpenEdgesRunsTheSameWay) {
    HandMadeSurface s;
    const Tetrahedron t = sidesAwayFromUV(&s);
    csgVertex *u = t.u, *v = t.v, *p = t.p, *q = t.q;
    csgVertex* m1 = s.vertex(1, 0, 0);
    csgVertex* m2 = s.vertex(2, 0, 0);
    // The bottom, broken along u-v.
    s.face(u, m1, p);
    s.face(m1, m2, p);
    s.face(m2, v, p);
    // The side over u-v, broken as the stitch breaks it.
    const csgPolygon* pieces[] = {s.face(v, m2, q), s.face(m2, m1, q), s.face(m1, u, q)};
    ASSERT_TRUE(s.closed());
    const auto solid = s.faceSet();
    for (const csgPolygon* piece : pieces)
        s.remove(piece);
    s.face(v, u, q);
    s.face(u, v, s.vertex(1.5, 0, 0.5));
    ASSERT_FALSE(s.closed());
    mend(&s);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(s.faceSet(), solid);
}

// A face lost with a cut point on one of its edges: the side over u-v is
// broken at m, and the bottom, broken there too, is gone. Its loop has four
// corners, one on its side u-v, and covers far more than a slit; the fan
// from u or v would lay a piece along that side, with no normal. The fan from
// p lays the bottom's two pieces again.
TEST(csgSurfaceMend, LaysAgainAFaceLostWithACutPointOnItsEdgeWhateverItsSize) {
    HandMadeSurface s;
    const Tetrahedron t = sidesAwayFromUV(&s);
    csgVertex *u = t.u, *v = t.v, *p = t.p, *q = t.q;
    csgVertex* m = s.vertex(1.2, 0, 0);
    s.face(v, m, q);
    s.face(m, u, q);
    const csgPolygon* bottom[] = {s.face(u, m, p), s.face(m, v, p)};
    ASSERT_TRUE(s.closed());
    const auto solid = s.faceSet();
    for (const csgPolygon* piece : bottom)
        s.remove(piece);
    mend(&s);
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(s.faceSet(), solid);
}
