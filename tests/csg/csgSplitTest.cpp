// Lines, segments and the breaking of one face by another.
#include "csg/csgLine.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgSegment.h"
#include "csg/csgTexCoord.h"
#include "csg/csgVertex.h"
#include "platform/Win32Api.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {
// One face (or a few) per solid, written as .csg text.
std::string facesText(const std::vector<Vector3d>& points, const std::vector<std::array<int, 3>>& faces,
                      const std::vector<Vector2d>& uvs = {}) {
    CsgFileBuilder b;
    b.beginGroup("ground");
    for (size_t i = 0; i < points.size(); ++i)
        b.addVertex(points[i], i < uvs.size() ? uvs[i].x : 0.0, i < uvs.size() ? uvs[i].y : 0.0);
    for (const auto& f : faces)
        b.addFace(f[0], f[1], f[2]);
    return b.text();
}

class csgSplit : public ::testing::Test {
protected:
    std::unique_ptr<csgObject> solid(const std::string& text) {
        auto s = std::make_unique<csgObject>();
        EXPECT_TRUE(s->load(writeCsg(dir.path(), "s" + std::to_string(count++), text)));
        return s;
    }
    // The face a(0,0,0) b(2,0,0) c(0,2,0), facing +z, with uv (0,0) (1,0) (0,1).
    // Extra points become vertices of the solid that no face uses: each goes
    // in through a face record on it alone, which the loader refuses.
    std::unique_ptr<csgObject> triangle(const std::vector<Vector3d>& extra = {}) {
        std::vector<Vector3d> points = {Vector3d(0, 0, 0), Vector3d(2, 0, 0), Vector3d(0, 2, 0)};
        std::vector<std::array<int, 3>> faces = {{0, 1, 2}};
        for (const Vector3d& p : extra) {
            faces.push_back({int(points.size()), int(points.size()), int(points.size())});
            points.push_back(p);
        }
        return solid(facesText(points, faces, {Vector2d(0, 0), Vector2d(1, 0), Vector2d(0, 1)}));
    }
    // The difference cutter minus t splits t by the cutter and leaves it so,
    // classified against the cutter: t's faces show the breaks.
    static void splitBy(csgObject* t, csgObject* cutter) { cutter->subtract(t); }
    static double totalArea(const csgObject& s) {
        double area = 0.0;
        for (const csgPolygon* f : *s.getGroup(0))
            area += f->getArea();
        return area;
    }

    CsgTestRegistry registry;
    TempDir dir;
    int count = 0;
};

// The first vertex of the solid within the tolerance of p, as the solid's own
// lookup finds it.
csgVertex* vertexAt(const csgObject& s, const Vector3d& p) {
    for (csgVertex* v : s.getVertices())
        if (v->position.equals(p))
            return v;
    return nullptr;
}
} // namespace

TEST(csgLine, MeetingPlanesDistancesAndIntersections) {
    csgVertex a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0), e(1, 0, 1);
    const csgPolygon floor(&a, &b, &c); // z = 0
    const csgPolygon wall(&b, &d, &e);  // x = 1
    const csgLine meet(&floor, &wall);
    EXPECT_TRUE(meet.getDirection() == Vector3d(0, 1, 0));
    EXPECT_TRUE(meet.getPoint() == Vector3d(1, 0, 0));

    const csgLine xAxis(Vector3d(3, 0, 0), Vector3d(0, 0, 0));
    EXPECT_TRUE(xAxis.getDirection() == Vector3d(1, 0, 0));
    EXPECT_EQ(xAxis.signedDistance(Vector3d(-2, 0, 0)), -2.0);
    EXPECT_EQ(xAxis.signedDistance(Vector3d(3, 4, 0)), 5.0);
    EXPECT_EQ(xAxis.signedDistance(Vector3d(0, 5, 0)), 5.0); // perpendicular counts as ahead

    bool met = false;
    const csgLine inFloor(Vector3d(1, 1, 0), Vector3d(0.2, 0.3, 0));
    EXPECT_TRUE(inFloor.planeIntersection(&floor, &met) == Vector3d(0.2, 0.3, 0));
    EXPECT_TRUE(met);
    const csgLine above(Vector3d(1, 0, 0), Vector3d(0, 0, 2));
    above.planeIntersection(&floor, &met);
    EXPECT_FALSE(met);
    // A real crossing at the world origin is a crossing.
    const csgLine down(Vector3d(0, 0, -1), Vector3d(0, 0, 4));
    EXPECT_TRUE(down.planeIntersection(&floor, &met) == Vector3d(0, 0, 0));
    EXPECT_TRUE(met);

    const csgLine yLine(Vector3d(0, 1, 0), Vector3d(2, -1, 0));
    EXPECT_TRUE(xAxis.lineIntersection(&yLine, &met) == Vector3d(2, 0, 0));
    EXPECT_TRUE(met);
    const csgLine parallel(Vector3d(-1, 0, 0), Vector3d(0, 1, 1));
    xAxis.lineIntersection(&parallel, &met);
    EXPECT_FALSE(met);
}

// The side of a signed distance is the sign of the unit vector towards the
// point dotted with the direction, however close to the perpendicular the
// point lies and whatever its scale: points a hair off the plane through the
// line's point across it, at lengths from 1e-320 (below the normal doubles) to 1e6, on lines of every
// direction, nudged ones too. The lines pass through the origin, so that the
// vector towards the point is the point itself, not rounded away.
TEST(csgLine, ADistanceTakesTheSideTheUnitVectorTowardsThePointGives) {
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    auto randomVector = [&] { return Vector3d(uniform(random), uniform(random), uniform(random)); };
    size_t behind = 0, ahead = 0;
    for (int n = 0; n < 200000; ++n) {
        csgLine line(randomVector(), Vector3d(0, 0, 0));
        if (n % 2 == 1)
            line.perturbDirection();
        const Vector3d& d = line.getDirection();
        const Vector3d across = randomVector().cross(d);
        const double scale = std::pow(10.0, -320.0 + 326.0 * std::fabs(uniform(random)));
        const double off = std::pow(10.0, -20.0 + 14.0 * std::fabs(uniform(random))) * uniform(random);
        const Vector3d p = line.getPoint() + (across + d * off) * scale;
        const Vector3d v = p - line.getPoint();
        const double len = v.length();
        const double inv = 1.0 / len;
        const Vector3d unit(v.x * inv, v.y * inv, v.z * inv);
        const double expected = unit.dot(d) < 0.0 ? -len : len;
        ASSERT_EQ(line.signedDistance(p), expected) << n;
        ++(expected < 0.0 ? behind : ahead);
    }
    EXPECT_GT(behind, 40000u);
    EXPECT_GT(ahead, 40000u);
}

TEST(csgLine, PerturbationNudgesByAtMostTheToleranceFromTheGameSequence) {
    csgLine first(Vector3d(0, 1, 0), Vector3d(0, 0, 0));
    csgLine second(Vector3d(0, 1, 0), Vector3d(0, 0, 0));
    crtSrand(99);
    first.perturbDirection();
    crtSrand(99);
    second.perturbDirection();
    EXPECT_TRUE(first.getDirection() == second.getDirection());
    const Vector3d nudge = first.getDirection() - Vector3d(0, 1, 0);
    for (double component : {nudge.x, nudge.y, nudge.z}) {
        EXPECT_GE(component, 0.0);
        EXPECT_LE(component, 1e-5);
    }
    EXPECT_NE(first.getDirection().length(), 1.0); // not normalised again
}

TEST(csgSegment, EndsFromCornersAndEdgesAndTheirOverlap) {
    const csgLine xAxis(Vector3d(1, 0, 0), Vector3d(0, 0, 0));
    auto along = [&](double from, double to) {
        auto p = std::make_unique<csgVertex>(from, 0, 0);
        auto q = std::make_unique<csgVertex>(to, 0, 0);
        auto r = std::make_unique<csgVertex>(from, 1, 1);
        csgPolygon f(p.get(), q.get(), r.get());
        // The other plane is z = 0: p and q lie on it, r above.
        const double distances[3] = {0, 0, 1};
        const int signs[3] = {0, 0, 1};
        csgSegment s(&xAxis, &f, distances, signs);
        EXPECT_EQ(s.getMiddleType(), EDGE);
        EXPECT_EQ(s.getNumEnds(), 2);
        return s;
    };
    const csgSegment s01 = along(0, 1), s12 = along(1, 2), s052 = along(0.5, 2), s10 = along(1, 0);
    EXPECT_FALSE(s01.intersect(&s12));
    EXPECT_FALSE(s12.intersect(&s01));
    EXPECT_TRUE(s01.intersect(&s052));
    EXPECT_EQ(s10.getStartDistance(), 0.0); // ends come in line order
    EXPECT_EQ(s10.getEndDistance(), 1.0);

    // A face in z = 0 crossing the other plane y = 0 along the line: both
    // ends on edges, the middle through the face.
    csgVertex a(0.5, -1, 0), b(0.5, 1, 0), c(1.5, 1, 0);
    const csgPolygon crossing(&a, &b, &c);
    const double toOther[3] = {-1, 1, 1};
    const int sides[3] = {-1, 1, 1};
    const csgSegment through(&xAxis, &crossing, toOther, sides);
    EXPECT_EQ(through.getStartType(), EDGE);
    EXPECT_EQ(through.getEndType(), EDGE);
    EXPECT_EQ(through.getMiddleType(), FACE);
    EXPECT_EQ(through.getStartVertex(), &a); // the first corner of edge a-b
    EXPECT_EQ(through.getEndVertex(), &c);   // the first corner of edge c-a
    EXPECT_NEAR(through.getStartDistance(), 0.5, 1e-12);
    EXPECT_NEAR(through.getEndDistance(), 1.0, 1e-12);
}

// A needle of a terrain face, left by a cut point on its long edge: its
// third corner lies off that edge by rounding only, so its plane, and the line
// it shares with a crater face crossing it, are noise. Where the line meets
// an edge it can lie far along the face and off it; the cut point an edge
// end makes must still lie on the edge and on the crater face's plane.
TEST(csgSegment, AnEdgeEndOfANeedleLiesOnTheEdgeAndTheOtherPlane) {
    const Vector3d from(1.347051, -18.162573, 107.423823), to(2.661863099, -30.0, 109.830569308);
    csgVertex d(4.761376, -22.801493, 105.083498), e(5.508131, -26.407148, 106.376917),
        f(2.063633, -26.407148, 109.267194);
    const csgPolygon crater(&d, &e, &f);
    const Vector3d offsets[] = {Vector3d(0, 0, 1e-12), Vector3d(3e-13, -2e-13, 0), Vector3d(0, 1e-9, 0),
                                Vector3d(0, 0, 0)};
    for (const Vector3d& offset : offsets) {
        csgVertex a(from.x, from.y, from.z), b(to.x, to.y, to.z);
        const Vector3d onEdge = from + (to - from) * 0.5 + offset;
        csgVertex c(onEdge.x, onEdge.y, onEdge.z);
        const csgPolygon needle(&a, &b, &c);
        double toCrater[3];
        int sides[3];
        const csgVertex* corner[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            toCrater[k] = crater.distance(corner[k]);
            sides[k] = csgSegment::sideOf(toCrater[k]);
        }
        const csgLine line(&needle, &crater);
        const csgSegment seg(&line, &needle, toCrater, sides);
        ASSERT_EQ(seg.getNumEnds(), 2);
        Vector3d along = to - from;
        along.normalize();
        for (const Vector3d& end : {seg.getStartPosition(), seg.getEndPosition()}) {
            const Vector3d offEdge = (end - from) - along * (end - from).dot(along);
            EXPECT_LE(offEdge.length(), CSG_TOLERANCE) << offset.x << " " << offset.y << " " << offset.z;
            EXPECT_LE(std::fabs(crater.distance(end)), CSG_TOLERANCE);
        }
    }
}

namespace {
// A face pair as the split meets it, and what the two ways of judging it say.
struct PairVerdict {
    bool crosses = false; // each face reaches both sides of the other's plane
    bool apart = false;   // csgSegment::surelyApart
    bool meet = false;    // the measured segments intersect
};

PairVerdict judge(const Vector3d (&p)[3], const Vector3d (&q)[3]) {
    csgVertex a(p[0]), b(p[1]), c(p[2]), d(q[0]), e(q[1]), f(q[2]);
    const csgPolygon f1(&a, &b, &c), f2(&d, &e, &f);
    double toF2[3], toF1[3];
    int s[3], t[3];
    const csgVertex* own[3] = {&a, &b, &c};
    const csgVertex* other[3] = {&d, &e, &f};
    for (int k = 0; k < 3; ++k) {
        toF2[k] = f2.distance(own[k]);
        toF1[k] = f1.distance(other[k]);
        s[k] = csgSegment::sideOf(toF2[k]);
        t[k] = csgSegment::sideOf(toF1[k]);
    }
    PairVerdict v;
    v.crosses = !(s[0] == s[1] && s[1] == s[2]) && !(t[0] == t[1] && t[1] == t[2]);
    if (!v.crosses)
        return v;
    const Vector3d corners1[3] = {p[0], p[1], p[2]}, corners2[3] = {q[0], q[1], q[2]};
    v.apart =
        csgSegment::surelyApart({corners1, toF2, s, f1.getNormal()}, {corners2, toF1, t, f2.getNormal()});
    const csgLine line(&f1, &f2);
    const csgSegment seg1(&line, &f1, toF2, s), seg2(&line, &f2, toF1, t);
    v.meet = seg1.intersect(&seg2);
    return v;
}
} // namespace

TEST(csgSegment, SurelyApartJudgesClearPairsAndLeavesTheRestToTheSegments) {
    const Vector3d floor[3] = {Vector3d(0, 0, 0), Vector3d(2, 0, 0), Vector3d(0, 2, 0)};
    struct Case {
        const char* what;
        Vector3d wall[3];
        bool apart, meet;
    } cases[] = {
        {"a wall through the floor",
         {Vector3d(0.5, -1, -1), Vector3d(0.5, 3, -1), Vector3d(0.5, 1, 1)},
         false,
         true},
        {"a wall crossing the floor's plane beyond it",
         {Vector3d(0.5, 5, -1), Vector3d(0.5, 8, -1), Vector3d(0.5, 6, 1)},
         true,
         false},
        {"a wall whose corner stands on the floor's far corner",
         {Vector3d(2, 0, 0), Vector3d(3, 1, 1), Vector3d(3, -1, 1)},
         false,
         false},
        {"a wall standing on the floor's edge from outside",
         {Vector3d(1, 0, 0), Vector3d(1, -1, 1), Vector3d(1, -1, -1)},
         false,
         false},
        {"a wall a hair beyond the floor",
         {Vector3d(2 + 1e-9, 0, -1), Vector3d(2 + 1e-9, 0, 1), Vector3d(3, 0, 0)},
         false,
         false},
    };
    for (const Case& c : cases) {
        const PairVerdict v = judge(floor, c.wall);
        EXPECT_TRUE(v.crosses) << c.what;
        EXPECT_EQ(v.apart, c.apart) << c.what;
        EXPECT_EQ(v.meet, c.meet) << c.what;
    }

    // A face at a shallow angle to the floor whose corner lies within the
    // tolerance of the floor's plane, 5e-5 short of the floor along their
    // line: that corner stands 4.5e-3 off the line, and measured from the
    // line's point beside it, it reaches into the floor's stretch.
    const double slope = 2e-3, height = 0.9e-5, across = 0.5;
    const Vector3d nearFloor[3] = {Vector3d(0.1, 0, 0), Vector3d(3, 0, 0), Vector3d(0.1, 2, 0)};
    const Vector3d shallow[3] = {Vector3d(0.1 - 5e-5, across + height / slope, height),
                                 Vector3d(-0.5, across + 1, slope), Vector3d(-0.5, across - 1, -slope)};
    const PairVerdict v = judge(nearFloor, shallow);
    EXPECT_TRUE(v.crosses);
    EXPECT_TRUE(v.meet);
    EXPECT_FALSE(v.apart);
}

// The split passes over the pairs surelyApart names without measuring their
// segments: it must never name a pair whose segments intersect. Seeded pairs
// of every awkward kind: far from the origin, nearly in one plane, corners
// within the tolerance of the other plane, edges that barely cross it, and
// faces that touch.
TEST(csgSegment, SurelyApartNeverNamesAPairWhoseSegmentsIntersect) {
    std::mt19937 random(15);
    auto uniform = [&random](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    auto point = [&](double size) {
        return Vector3d(uniform(-size, size), uniform(-size, size), uniform(-size, size));
    };
    auto unit = [&]() {
        Vector3d v = point(1.0);
        v.normalize();
        return v;
    };
    int crossing = 0, apart = 0, meeting = 0;
    for (int pair = 0; pair < 200000; ++pair) {
        const int kind = pair % 6;
        const Vector3d origin = kind == 0 ? point(2000.0) : point(kind == 5 ? 1.0 : 50.0);
        const double size = std::pow(10.0, uniform(-2.0, 1.0));
        Vector3d p[3], q[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = origin + point(size);
            q[k] = origin + point(size);
        }
        Vector3d n = (p[1] - p[0]).cross(p[2] - p[0]);
        n.normalize();
        if (kind == 1) {
            // Nearly in the first face's plane, tilted by a small angle.
            const Vector3d tilt = unit() * std::pow(10.0, uniform(-5.0, -2.0));
            for (Vector3d& c : q)
                c = c - n * (c - p[0]).dot(n) + tilt * ((c - origin).dot(unit()));
        } else if (kind == 2) {
            // A corner of each within the tolerance of the other's plane.
            q[0] = q[0] - n * ((q[0] - p[0]).dot(n) + uniform(-2e-5, 2e-5));
        } else if (kind == 3) {
            // An edge that barely crosses the first plane.
            q[1] = q[0] + (q[1] - q[0]) - n * ((q[1] - q[0]).dot(n) + uniform(-3e-5, 3e-5));
            q[0] = q[0] - n * ((q[0] - p[0]).dot(n) + uniform(-3e-5, 3e-5));
        } else if (kind == 5) {
            // Near the origin, at a shallow angle, with a corner within the
            // tolerance of the first plane: a corner that stands far off
            // the line the planes share.
            const Vector3d axis = unit(), tilt = unit() * std::pow(10.0, uniform(-3.0, -1.0));
            for (Vector3d& c : q)
                c = c - n * (c - p[0]).dot(n) + tilt * (c - origin).dot(axis);
            q[0] = q[0] - n * ((q[0] - p[0]).dot(n) + uniform(-1e-5, 1e-5));
        } else if (kind == 4) {
            // Touching: a corner of the second face on an edge of the first.
            const double along = uniform(-0.1, 1.1);
            q[0] = p[0] + (p[1] - p[0]) * along + n * uniform(-1e-6, 1e-6);
        }
        const PairVerdict v = judge(p, q);
        crossing += v.crosses;
        apart += v.apart;
        meeting += v.meet;
        ASSERT_FALSE(v.apart && v.meet) << "pair " << pair << " of kind " << kind;
    }
    // Not a test of nothing: many pairs cross, and of those both answers come often.
    EXPECT_GT(crossing, 40000);
    EXPECT_GT(apart, crossing / 10);
    EXPECT_GT(meeting, crossing / 10);
}

TEST_F(csgSplit, ACutFromACornerToAnEdgeMakesTwoFacesWithInterpolatedCoordinates) {
    auto t = triangle();
    // The plane x + y/2 = 1 runs from c = (0, 2, 0) to P = (1, 0, 0).
    auto cutter =
        solid(facesText({Vector3d(1.5, -1, -1), Vector3d(-0.5, 3, -1), Vector3d(0.5, 1, 1)}, {{0, 1, 2}}));
    splitBy(t.get(), cutter.get());
    const csgFaceGroup& g = *t->getGroup(0);
    ASSERT_EQ(g.size(), 2u);
    csgVertex* p = vertexAt(*t, Vector3d(1, 0, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->status, BOUNDARY);
    EXPECT_EQ(vertexAt(*t, Vector3d(0, 2, 0))->status, BOUNDARY);
    EXPECT_TRUE(g[0]->getA()->position == Vector3d(0, 0, 0));
    EXPECT_EQ(g[0]->getB(), p);
    EXPECT_EQ(g[1]->getA(), p);
    EXPECT_TRUE(g[1]->getB()->position == Vector3d(2, 0, 0));
    EXPECT_NEAR(g[0]->getUvB().x, 0.5, 1e-12);
    EXPECT_NEAR(g[1]->getUvA().y, 0.0, 1e-12);
    EXPECT_TRUE(g[1]->getUvC() == Vector2d(0, 1));
    EXPECT_NEAR(totalArea(*t), 2.0, 1e-12);
    EXPECT_TRUE(g[0]->getNormal() == Vector3d(0, 0, 1));
}

TEST_F(csgSplit, ACutPointMeetingAVertexUsesItAndMarksIt) {
    const Vector3d near(1 + 0.5e-5, 0, 0);
    auto t = triangle({near});
    const size_t before = t->getVertices().size();
    auto cutter =
        solid(facesText({Vector3d(1.5, -1, -1), Vector3d(-0.5, 3, -1), Vector3d(0.5, 1, 1)}, {{0, 1, 2}}));
    splitBy(t.get(), cutter.get());
    EXPECT_EQ(t->getVertices().size(), before);
    csgVertex* existing = vertexAt(*t, near);
    EXPECT_TRUE(existing->position == near);
    EXPECT_EQ(existing->status, BOUNDARY); // so a status spread stops at the cut
    EXPECT_EQ((*t->getGroup(0))[0]->getB(), existing);
}

TEST_F(csgSplit, TouchingAtACornerOrAlongAnEdgeOnlyMarksTheCorners) {
    const struct {
        const char* name;
        std::vector<Vector3d> cutter;
        std::vector<Vector3d> marked;
    } cases[] = {
        // The crater, broken at the touching corner first, touches the face
        // there no more: nothing is marked.
        {"corner", {Vector3d(1, -1, -1), Vector3d(-1, 1, -1), Vector3d(0, 0, 1)}, {}},
        {"edge",
         {Vector3d(-1, 0, -1), Vector3d(3, 0, -1), Vector3d(1, 0, 1)},
         {Vector3d(0, 0, 0), Vector3d(2, 0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = triangle();
        auto cutter = solid(facesText(c.cutter, {{0, 1, 2}}));
        splitBy(t.get(), cutter.get());
        EXPECT_EQ(t->getGroup(0)->size(), 1u);
        EXPECT_EQ(t->getVertices().size(), 3u);
        for (const Vector3d& p : c.marked)
            EXPECT_EQ(vertexAt(*t, p)->status, BOUNDARY);
        EXPECT_EQ(vertexAt(*t, Vector3d(0, 2, 0))->status, OUTSIDE); // by the classification, not the cut
    }
}

TEST_F(csgSplit, FacesOnOneSideOrInThePlaneAreNotBroken) {
    const std::vector<Vector3d> cutters[] = {
        {Vector3d(-1, -1, 0.5), Vector3d(3, -1, 0.5), Vector3d(-1, 3, 1)},        // wholly above
        {Vector3d(-1, -1, 0.9e-5), Vector3d(3, -1, 0), Vector3d(-1, 3, -0.9e-5)}, // in the plane
        {Vector3d(5, 5, -1), Vector3d(6, 5, -1), Vector3d(5, 6, 1)},              // bounds apart
    };
    for (const auto& c : cutters) {
        auto t = triangle();
        auto cutter = solid(facesText(c, {{0, 1, 2}}));
        splitBy(t.get(), cutter.get());
        EXPECT_EQ(t->getGroup(0)->size(), 1u);
        EXPECT_EQ(t->getVertices().size(), 3u);
    }
    auto t = triangle();
    csgObject nothing;
    splitBy(t.get(), &nothing); // splits each by the other
    EXPECT_EQ(t->getGroup(0)->size(), 1u);
}

TEST_F(csgSplit, AHairlinePieceIsKeptSoNoSurfaceIsLost) {
    auto t = triangle();
    // The plane x = 2 - 1.5e-5 cuts a corner of area about 1e-10 off at b.
    const double x = 2 - 1.5e-5;
    auto cutter = solid(facesText({Vector3d(x, -1, -1), Vector3d(x, 3, -1), Vector3d(x, 1, 1)}, {{0, 1, 2}}));
    splitBy(t.get(), cutter.get());
    EXPECT_EQ(t->getGroup(0)->size(), 3u);
    EXPECT_NEAR(totalArea(*t), 2.0, 1e-12);
}

// A cutter standing upright on the plane z = 0 whose foot runs from p to q.
std::vector<Vector3d> uprightCutter(const Vector3d& p, const Vector3d& q) {
    const Vector3d middle = (p + q) * 0.5;
    return {p * 2.0 - middle - Vector3d(0, 0, 1), q * 2.0 - middle - Vector3d(0, 0, 1),
            middle + Vector3d(0, 0, 1)};
}

// The cut point on edge b-c near the obtuse corner c resolves to a vertex of
// the neighbouring face that lies on the line a-c, a little past c. One piece
// of the break, (a, that vertex, c), then has no area: it is left out and the
// face is still broken along the cut.
TEST_F(csgSplit, APieceWithoutAreaIsLeftOutAndTheFaceStillBreaks) {
    const Vector3d a(0, 0, 0), b(2, 0, 0), c(1, 0.01, 0);
    const Vector3d pastC = c + (c - a) * 3e-4;
    auto t = solid(facesText({a, b, c, pastC}, {{0, 1, 2}, {3, 3, 3}})); // pastC no face uses
    // The cut crosses b-c 3e-4 from c, within the tolerance of pastC.
    const Vector3d onBc = c + (b - c) * (3e-4 / (b - c).length());
    const Vector3d onAb(0.99, 0, 0);
    auto cutter = solid(facesText(uprightCutter(onAb + (onAb - onBc), onBc + (onBc - onAb)), {{0, 1, 2}}));
    const double area = (*t->getGroup(0))[0]->getArea();
    splitBy(t.get(), cutter.get());
    const csgFaceGroup& g = *t->getGroup(0);
    ASSERT_EQ(g.size(), 2u);
    csgVertex* past = vertexAt(*t, pastC);
    EXPECT_EQ(past->status, BOUNDARY);
    for (const csgPolygon* f : g) {
        EXPECT_TRUE(f->getA() == past || f->getB() == past || f->getC() == past);
        EXPECT_GT(f->getArea(), 1e-4);
    }
    EXPECT_NEAR(totalArea(*t), area, 1e-5);
}

// The other solid's cut ends at g, a point of its own 3e-5 from the corner
// the face's own cut runs to, which lies within the tolerance of the other
// plane: g lies on an edge beside that corner, or on the line of an edge
// just past an obtuse one. Taken for a point inside the face, g made a piece
// of the break a line, the break was refused and the cut was missing from
// the face: no piece may lie across the cut from v to the corner.
TEST_F(csgSplit, ACutEndingOnTheLineOfAnEdgeNearACornerStillBreaksTheFace) {
    const struct {
        const char* name;
        Vector3d a, b, c, v, corner, g;
    } cases[] = {
        {"on the edge beside it", Vector3d(0, 0, 0), Vector3d(2, 0, 0), Vector3d(0, 2, 0),
         Vector3d(0, 1.5, 0), Vector3d(2, 0, 0),
         Vector3d(2, 0, 0) + Vector3d(-1, 1, 0) * (3e-5 / std::sqrt(2.0))},
        {"past an obtuse corner", Vector3d(0, 0, 0), Vector3d(4, 0, 0), Vector3d(1, 0.1, 0),
         Vector3d(3, 0, 0), Vector3d(1, 0.1, 0),
         Vector3d(1, 0.1, 0) + Vector3d(1, 0.1, 0) * (3e-5 / std::sqrt(1.01))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = solid(facesText({c.a, c.b, c.c}, {{0, 1, 2}}));
        const double area = (*t->getGroup(0))[0]->getArea();
        const Vector3d far = c.g + (c.v - c.g) * 2.0;
        auto cutter = solid(facesText({c.g, far + Vector3d(0, 0, 1), far - Vector3d(0, 0, 1)}, {{0, 1, 2}}));
        splitBy(t.get(), cutter.get());
        const csgVertex* cut = vertexAt(*t, c.v);
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->status, BOUNDARY);
        // The side of the cut line, in units of length.
        const Vector3d across = Vector3d(0, 0, 1).cross(c.corner - c.v) * (1.0 / (c.corner - c.v).length());
        for (const csgPolygon* f : *t->getGroup(0)) {
            double least = 0.0, most = 0.0;
            for (const csgVertex* corner : {f->getA(), f->getB(), f->getC()}) {
                const double side = (corner->position - c.v).dot(across);
                least = std::min(least, side);
                most = std::max(most, side);
            }
            EXPECT_TRUE(least > -CSG_TOLERANCE || most < CSG_TOLERANCE) << "a piece lies across the cut";
        }
        EXPECT_NEAR(totalArea(*t), area, 1e-5);
    }
}

TEST_F(csgSplit, InterpolatedCoordinatesAreLinearOverTheFace) {
    auto t = triangle();
    const csgPolygon* f = (*t->getGroup(0))[0];
    const struct {
        Vector3d p;
        Vector2d uv;
    } cases[] = {{Vector3d(2, 0, 0), Vector2d(1, 0)},
                 {Vector3d(0, 2, 0), Vector2d(0, 1)},
                 {Vector3d(1, 1, 0), Vector2d(0.5, 0.5)},
                 {Vector3d(2.0 / 3, 2.0 / 3, 0), Vector2d(1.0 / 3, 1.0 / 3)},
                 {Vector3d(0, 0, 0), Vector2d(0, 0)}}; // at corner a, not NaN
    for (const auto& c : cases) {
        const Vector2d uv = interpolateTexCoord(f, c.p);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-12);
        EXPECT_NEAR(uv.y, c.uv.y, 1e-12);
    }
}
