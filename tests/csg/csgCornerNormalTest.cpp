// The normals the faces are drawn with at their corners: smooth across the
// ground's own gentle slopes, parted at a sharp crease such as a crater's rim.
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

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
