// The normals the faces are drawn with at their corners: smooth across the
// ground's own gentle slopes, parted at a sharp crease such as a crater's rim.
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "game/GameLoader.h"
#include "platform/Win32Api.h"
#include "support/CsgFixtures.h"
#include "support/CsgRealSoak.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
class csgCornerNormal : public ::testing::Test {
protected:
    std::unique_ptr<csgObject> solid(const std::string& name, const std::string& text) {
        auto object = std::make_unique<csgObject>();
        EXPECT_TRUE(object->load(writeCsg(dir.path(), name, text))) << name;
        return object;
    }
    static void forEachCorner(const csgObject& s, const std::function<void(const csgPolygon*, int)>& visit) {
        for (unsigned g = 0; g < s.getNumGroups(); ++g)
            for (const csgPolygon* f : *s.getGroup(static_cast<int>(g)))
                for (int k = 0; k < 3; ++k)
                    visit(f, k);
    }
    static const csgVertex* cornerOf(const csgPolygon* f, int k) {
        return k == 0 ? f->getA() : (k == 1 ? f->getB() : f->getC());
    }

    CsgTestRegistry registry;
    TempDir dir;
};

bool shareEdgeAt(const csgVertex* v, const csgPolygon* f, const csgPolygon* g) {
    for (const csgVertex* p : {f->getA(), f->getB(), f->getC()})
        if (p != v && (p == g->getA() || p == g->getB() || p == g->getC()))
            return true;
    return false;
}

// The normals a vertex's faces are drawn with there, worked out pair by pair
// as the sides are defined: two faces other than slivers are on one side when
// a chain of them links them, each link two faces at less than 45 degrees
// that share an edge at the vertex, or that each share one with the same
// sliver. A side's normal is the sum of its faces' normals times their areas,
// in the order of the vertex's face list; with one side, or on a sliver, the
// vertex's own normal.
std::vector<Vector3d> pairwiseCornerNormals(const csgVertex* v) {
    const std::vector<const csgPolygon*> fan(v->faces.begin(), v->faces.end());
    const size_t n = fan.size();
    std::vector<size_t> side(n);
    for (size_t i = 0; i < n; ++i)
        side[i] = i;
    auto linked = [&](size_t i, size_t j) {
        if (fan[i]->isSliver() || fan[j]->isSliver() ||
            !(fan[i]->getNormal().dot(fan[j]->getNormal()) >= std::sqrt(0.5)))
            return false;
        if (shareEdgeAt(v, fan[i], fan[j]))
            return true;
        for (const csgPolygon* s : fan)
            if (s->isSliver() && shareEdgeAt(v, s, fan[i]) && shareEdgeAt(v, s, fan[j]))
                return true;
        return false;
    };
    // Relabelled until no link joins two labels: the least index of each side.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (side[i] != side[j] && linked(i, j)) {
                    const size_t from = std::max(side[i], side[j]), to = std::min(side[i], side[j]);
                    for (size_t& s : side)
                        s = s == from ? to : s;
                    changed = true;
                }
    }
    std::vector<Vector3d> sum(n, Vector3d(0.0, 0.0, 0.0));
    std::vector<bool> isSide(n, false);
    for (size_t i = 0; i < n; ++i)
        if (!fan[i]->isSliver()) {
            sum[side[i]] += fan[i]->getNormal() * fan[i]->getArea();
            isSide[side[i]] = true;
        }
    const bool creased = std::count(isSide.begin(), isSide.end(), true) > 1;
    std::vector<Vector3d> normals(n, v->normal);
    for (size_t i = 0; i < n; ++i)
        if (creased && !fan[i]->isSliver()) {
            normals[i] = sum[side[i]];
            normals[i].normalize();
        }
    return normals;
}

int cornerAt(const csgPolygon* f, const csgVertex* v) {
    return f->getA() == v ? 0 : (f->getB() == v ? 1 : 2);
}
} // namespace

TEST_F(csgCornerNormal, GentleSlopesShareTheVertexNormalWhileTheWallsAreCreased) {
    auto slab =
        solid("slab", csgSlabText(0, 0, 4, 4, 4, -2.0, [](double x, double z) { return 0.02 * x * z; }));
    int topOnly = 0, rims = 0;
    for (const csgVertex* v : slab->getVertices()) {
        bool allTop = true, anyTop = false;
        for (const csgPolygon* f : v->faces) {
            allTop = allTop && f->getNormal().y > 0.5;
            anyTop = anyTop || f->getNormal().y > 0.5;
        }
        topOnly += allTop;
        rims += anyTop && !allTop;
    }
    ASSERT_GT(topOnly, 0);
    ASSERT_GT(rims, 0);
    forEachCorner(*slab, [](const csgPolygon* f, int k) {
        const csgVertex* v = cornerOf(f, k);
        bool allTop = true;
        for (const csgPolygon* g : v->faces)
            allTop = allTop && g->getNormal().y > 0.5;
        if (allTop) {
            EXPECT_TRUE(f->getCornerNormal(k) == v->normal); // the smooth shading of the hills, unchanged
            return;
        }
        // On the rim each side keeps to itself: the top never leans out over
        // the wall, the wall never tilts up towards the top.
        const Vector3d n = f->getCornerNormal(k);
        EXPECT_NEAR(n.length(), 1.0, 1e-12);
        EXPECT_GT(n.dot(f->getNormal()), 0.99);
    });
}

TEST_F(csgCornerNormal, FlatGroundKeepsItsNormalRightUpToACratersRim) {
    struct Crater {
        const char* name;
        std::string text;
    };
    const Crater craters[] = {
        {"octa", csgSphereText(Vector3d(0.3, 1.2, -0.2), 1.0, 4)},
        {"uv", csgUvSphereText(Vector3d(-0.4, 0.9, 0.35), 0.8, 12, 8)},
        {"low", csgUvSphereText(Vector3d(0.1, 0.6, 0.2), 0.55, 10, 7)},
    };
    for (const Crater& c : craters) {
        SCOPED_TRACE(c.name);
        auto ground = solid("ground", csgBoxText(Vector3d(-2, -2, -2), Vector3d(2, 1, 2), "grass"));
        auto crater = solid(c.name, c.text);
        ground->subtract(crater.get());
        int rimCorners = 0;
        forEachCorner(*ground, [&](const csgPolygon* f, int k) {
            const csgVertex* v = cornerOf(f, k);
            if (std::fabs(v->position.y - 1.0) > 1e-9 || f->isSliver())
                return;
            if (std::fabs(f->getNormal().y - 1.0) < 1e-9) {
                // The top is flat: a corner leaning towards the bowl would
                // darken the whole long piece out to its far corners.
                const Vector3d n = f->getCornerNormal(k);
                EXPECT_NEAR(n.y, 1.0, 1e-9) << "at " << v->position.x << " " << v->position.z;
                rimCorners += v->normal.y < 0.999;
            }
        });
        EXPECT_GT(rimCorners, 0) << "no corner on the rim";
    }
}

// The game's tallest piece after craters of each solid at points a blast can
// reach: fans of dozens of faces round the rims, slivers among them, creases
// between the walls of neighbouring craters. Every corner of every face is
// drawn with exactly the normal the pairwise definition gives.
TEST_F(csgCornerNormal, EachSideIsTheChainOfLinkedFacesOnACrateredPiece) {
    const char* const craterSolids[] = {"./csg/sphere", "./csg/sphereDynamite", "./csg/shotgunsphere"};
    std::vector<CsgPiecePlacement> rocks;
    for (const CsgPiecePlacement& p : csgLevelPlacements())
        if (p.solid.find("rock_stack") != std::string::npos)
            rocks.push_back(p);
    ASSERT_FALSE(rocks.empty()) << "no rock_stack placed: run the tests from build/data";
    for (int solid = 0; solid < 3; ++solid) {
        SCOPED_TRACE(craterSolids[solid]);
        csgObject piece;
        ASSERT_TRUE(GameLoader::placePiece(&piece, rocks[0]));
        crtSrand(40 + solid);
        for (int k = 0; k < 25; ++k) {
            Vector3d at;
            if (!csgBlastPoint(piece, &at))
                break;
            csgObject crater;
            ASSERT_TRUE(crater.load(craterSolids[solid]));
            crater.translate(at.x, at.y, at.z);
            piece.subtract(&crater);
        }
        int bigFans = 0, creasedWithSlivers = 0, wrong = 0;
        for (const csgVertex* v : piece.getVertices()) {
            const std::vector<Vector3d> expected = pairwiseCornerNormals(v);
            bool sliver = false, creased = false;
            for (size_t i = 0; i < expected.size(); ++i) {
                const csgPolygon* f = v->faces[i];
                sliver = sliver || f->isSliver();
                creased = creased || !(expected[i] == v->normal);
                wrong += !(f->getCornerNormal(cornerAt(f, v)) == expected[i]);
            }
            bigFans += v->faces.size() > 16;
            creasedWithSlivers += sliver && creased;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(bigFans, 0);
        EXPECT_GT(creasedWithSlivers, 0);
    }
}
