// The faces handed to a classification ray: whether the solid is filed into
// boxes or asked through its face grid, every face that holds a point of the
// ray ahead of its start must be among them, or the ray would miss the face
// that decides its side; and it must come before the ray is told that the
// stretch holding that point is done, or a ray that stops there would.
#include "csg/csgRayTarget.h"
#include "csg/csgFaceGrid.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgRayPass.h"
#include "csg/csgVertex.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {
struct Ray {
    Vector3d start;
    Vector3d direction;
};

std::vector<csgPolygon*> facesOf(const csgObject& solid) {
    std::vector<csgPolygon*> all;
    for (unsigned g = 0; g < solid.getNumGroups(); ++g)
        for (csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            all.push_back(f);
    return all;
}

Vector3d unit(Vector3d v) {
    v.normalize();
    return v;
}

// Rays as the classification casts them (from each face's centroid along
// its normal, and against it), along the axes through corners, and at random
// through the solid's box.
std::vector<Ray> raysThrough(const csgObject& solid) {
    std::vector<Ray> rays;
    for (const csgPolygon* f : facesOf(solid)) {
        const Vector3d centroid = (f->getA()->position + f->getB()->position + f->getC()->position) / 3.0;
        rays.push_back({centroid, f->getNormal()});
        rays.push_back({centroid, f->getNormal() * -1.0});
        for (const Vector3d& axis : {Vector3d(1, 0, 0), Vector3d(0, -1, 0), Vector3d(0, 0, 1)})
            rays.push_back({f->getA()->position, axis});
    }
    const csgBound& box = *solid.getBound();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unitRange(-1.0, 1.0);
    auto inBox = [&](double lo, double hi) { return lo + (hi - lo) * (0.5 + 0.75 * unitRange(random)); };
    for (int k = 0; k < 400; ++k)
        rays.push_back(
            {Vector3d(inBox(box.xMin, box.xMax), inBox(box.yMin, box.yMax), inBox(box.zMin, box.zMax)),
             unit(Vector3d(unitRange(random), unitRange(random), unitRange(random)))});
    return rays;
}

// The faces whose plane the ray meets at or ahead of its start at a point
// of the face, with how far along the ray, found by looking at every face.
struct Met {
    const csgPolygon* face;
    double t;
};

std::vector<Met> facesMet(const std::vector<csgPolygon*>& faces, const Ray& ray) {
    std::vector<Met> met;
    for (const csgPolygon* f : faces) {
        const double dot = f->getNormal().dot(ray.direction);
        if (std::fabs(dot) <= CSG_EPSILON)
            continue;
        const double t = -(f->getNormal().dot(ray.start) + f->getPlaneDistance()) / dot;
        if (t >= -1e-7 && f->hasPoint(ray.start + ray.direction * t))
            met.push_back({f, t});
    }
    return met;
}

// Takes every face and is never settled, noting how many faces had come
// each time it was asked.
class Recorder : public csgRayPass {
public:
    bool take(const csgRayFace& face) override {
        handed.push_back(face.face);
        return true;
    }
    bool settledBy(double t) const override {
        asked.push_back({t, handed.size()});
        return false;
    }

    // How many faces had come when the ray was first told it was done up to
    // t or beyond; all of them when never.
    size_t handedBy(double t) const {
        for (const auto& a : asked)
            if (a.first >= t)
                return a.second;
        return handed.size();
    }

    std::vector<const csgPolygon*> handed;
    mutable std::vector<std::pair<double, size_t>> asked;
};

void expectEveryMetFaceHandedOver(const csgObject& solid, const csgRayTarget& target) {
    const std::vector<csgPolygon*> faces = facesOf(solid);
    size_t checked = 0, settling = 0;
    for (const Ray& ray : raysThrough(solid)) {
        Recorder pass;
        ASSERT_TRUE(target.along(ray.start, ray.direction, pass));
        settling += pass.asked.size();
        for (const Met& m : facesMet(faces, ray)) {
            ++checked;
            const auto before = pass.handed.begin() + static_cast<std::ptrdiff_t>(pass.handedBy(m.t));
            ASSERT_NE(std::find(pass.handed.begin(), before, m.face), before)
                << "a face met at t = " << m.t << " is missing, or comes late, for the ray from "
                << ray.start.x << ", " << ray.start.y << ", " << ray.start.z << " along " << ray.direction.x
                << ", " << ray.direction.y << ", " << ray.direction.z;
        }
    }
    EXPECT_GT(checked, faces.size()) << "the rays must meet faces for the check to mean anything";
    EXPECT_GT(settling, checked) << "the ray must be asked along the way, not only at the end";
}
} // namespace

class csgRayTargetTest : public ::testing::Test {
protected:
    CsgTestRegistry registry;
    TempDir dir;
};

TEST_F(csgRayTargetTest, FiledBoxesHandOverEveryFaceTheRayMeets) {
    for (const std::string& text :
         {csgUvSphereText(Vector3d(1.5, -2.0, 0.25), 7.0, 16, 12),
          csgBoxText(Vector3d(-3, -1, -2), Vector3d(4, 0.5, 5)),
          csgSlabText(-20, -20, 20, 20, 12, -5.0, [](double x, double z) { return csgHills(x, z, 0.0); })}) {
        csgObject solid;
        ASSERT_TRUE(solid.load(writeCsg(dir.path(), "solid", text)));
        expectEveryMetFaceHandedOver(solid, csgRayTarget(solid, nullptr));
    }
}

TEST_F(csgRayTargetTest, GridCellsHandOverEveryFaceTheRayMeets) {
    csgObject solid;
    ASSERT_TRUE(solid.load(writeCsg(
        dir.path(), "slab",
        csgSlabText(-20, -20, 20, 20, 24, -5.0, [](double x, double z) { return csgHills(x, z, 0.0); }))));
    csgFaceGrid grid;
    grid.build(facesOf(solid));
    expectEveryMetFaceHandedOver(solid, csgRayTarget(solid, &grid));
}
