/*
 * Checks that six planes are derived correctly from a projection and a view matrix, and that
 * points, spheres, cubes and boxes are tested against them. Identity matrices give the cube from
 * -1 to 1, where distances can be worked out by hand; a second fixture repeats the checks with a
 * real perspective. Plane normals point inward, so a positive distance means inside. calculate has
 * to run before the queries, which also obey the global switch g_frustumCullingEnabled.
 */
#include "core/Frustrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// The matrices gluPerspective and a camera translation would load, built by hand.
Matrix perspective(double fovDegrees, double aspect, double zNear, double zFar) {
    // The angle is the full vertical one, so dividing by 360 both halves it and converts to
    // radians: 45 degrees gives 1 / tan 22.5 deg = 2.414.
    const double f = 1.0 / std::tan(fovDegrees * M_PI / 360.0);
    Matrix m;
    m.m[0] = static_cast<float>(f / aspect);
    m.m[5] = static_cast<float>(f);
    m.m[10] = static_cast<float>((zFar + zNear) / (zNear - zFar));
    m.m[11] = -1.0f;
    m.m[14] = static_cast<float>(2.0 * zFar * zNear / (zNear - zFar));
    // A Matrix starts as identity, so this 1 must be cleared for w to come out as -z alone.
    m.m[15] = 0.0f;
    return m;
}

class FrustrumTest : public ::testing::Test {
protected:
    // The switch is global. A test that left it off would make later culling checks pass
    // everything.
    void TearDown() override { g_frustumCullingEnabled = true; }
    Frustrum frustum;
};

// The camera sits at (0, 0, 10) looking down -z.
class PerspectiveFrustrumTest : public FrustrumTest {
protected:
    void SetUp() override {
        Matrix view;
        view.setTranslation(0, 0, -10);
        frustum.calculate(perspective(45, 4.0 / 3.0, 0.1, 3500), view);
    }
};

// Two points that straddle one plane closely and differ along a single axis, so a wrong answer
// points to the plane named.
struct PlaneCase {
    const char* plane;
    Vector3 inside, outside;
};

// At depth 100 (z = -90) the half width is 100 tan 22.5 deg x 4/3 = 55.23 and
// the half height 41.42. The far plane taken from float matrices lies a few
// units beyond depth 3500 (about 3502.6): its normal is -1 - m10, a small
// difference of two floats.
const PlaneCase PERSPECTIVE_CASES[] = {
    {"right", Vector3(55.1f, 0, -90), Vector3(55.35f, 0, -90)},
    {"left", Vector3(-55.1f, 0, -90), Vector3(-55.35f, 0, -90)},
    {"bottom", Vector3(0, -41.3f, -90), Vector3(0, -41.55f, -90)},
    {"top", Vector3(0, 41.3f, -90), Vector3(0, 41.55f, -90)},
    {"far", Vector3(0, 0, -3480), Vector3(0, 0, -3505)},
    {"near", Vector3(0, 0, 9.89f), Vector3(0, 0, 9.91f)},
};
} // namespace

TEST_F(FrustrumTest, IdentityMatricesGiveTheUnitCube) {
    frustum.calculate(Matrix(), Matrix());
    // The rows run right, left, bottom, top, far, near. The first reads as 1 - x: 0.5 at x = 0.5,
    // zero on the face and negative beyond it.
    const float expected[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1},  {0, 1, 0, 1},
                                  {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
    for (int p = 0; p < 6; ++p)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(frustum.planes[p][j], expected[p][j]) << "plane " << p << " coefficient " << j;
}

TEST_F(FrustrumTest, UnitCubePointsJustInsideAndOutsideEachFace) {
    frustum.calculate(Matrix(), Matrix());
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            float inside[3] = {0, 0, 0}, outside[3] = {0, 0, 0}, on[3] = {0, 0, 0};
            inside[axis] = 0.999f * side;
            outside[axis] = 1.001f * side;
            on[axis] = side;
            EXPECT_TRUE(frustum.pointInFrustum(inside[0], inside[1], inside[2])) << axis << side;
            EXPECT_FALSE(frustum.pointInFrustum(outside[0], outside[1], outside[2])) << axis << side;
            // A point needs a distance strictly above zero, so one lying exactly on a plane is
            // out.
            EXPECT_FALSE(frustum.pointInFrustum(on[0], on[1], on[2])) << "on the plane is outside";
        }
    }
}

TEST_F(FrustrumTest, BoxWithOneCornerOnAPlanePasses) {
    frustum.calculate(Matrix(), Matrix());
    // Here a distance of zero is enough, unlike in pointInFrustum: the corners at x = 1 let the
    // box through.
    EXPECT_TRUE(frustum.boxInFrustum(1, 0, 0, 2, 0.5f, 0.5f));
    EXPECT_FALSE(frustum.boxInFrustum(1.001f, 0, 0, 2, 0.5f, 0.5f));
    EXPECT_TRUE(frustum.boxInFrustum(2, 0.5f, 0.5f, 1, 0, 0)) << "corners in either order";
    // No corner of this box lies inside the cube, so the test must not depend on finding one
    // there. For each plane some corner is still on the inner side.
    EXPECT_TRUE(frustum.boxInFrustum(-5, -5, -5, 5, 5, 5)) << "a box around the cube";
    // The last argument is half the edge length: 1.5 - 0.5 = 1 touches the face, while 1.5 - 0.49
    // = 1.01 misses it.
    EXPECT_TRUE(frustum.cubeInFrustum(1.5f, 0, 0, 0.5f));
    EXPECT_FALSE(frustum.cubeInFrustum(1.5f, 0, 0, 0.49f));
    EXPECT_FALSE(frustum.cubeInFrustum(0, 0, -3, 1.9f));
}

TEST_F(FrustrumTest, SphereIsRejectedOnlyBeyondItsRadius) {
    frustum.calculate(Matrix(), Matrix());
    // The centre is at distance 1 - 1.5 = -0.5 from the right plane. Radius 0.6 passes because
    // -0.5 is above -0.6; radius 0.5 only touches and is rejected, whereas a touching cube passes.
    EXPECT_TRUE(frustum.sphereInFrustum(1.5f, 0, 0, 0.6f));
    EXPECT_FALSE(frustum.sphereInFrustum(1.5f, 0, 0, 0.5f)) << "a distance of exactly -radius rejects";
    EXPECT_TRUE(frustum.sphereInFrustum(0, -1.25f, 0, 0.5f));
    EXPECT_FALSE(frustum.sphereInFrustum(0, 0, 3, 1.5f));
}

TEST_F(PerspectiveFrustrumTest, PlanesAreNormalisedAndInIndexOrder) {
    // Expected directions of the inward normals. For the four side planes only the x and y entries
    // are read, for far and near only z.
    const float signs[6][3] = {{-1, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, -1, 1}, {0, 0, 1}, {0, 0, -1}};
    for (int p = 0; p < 6; ++p) {
        const float* plane = frustum.planes[p];
        // Unit length matters because sphereInFrustum compares plane distances directly with a
        // radius.
        EXPECT_NEAR(double(plane[0]) * plane[0] + double(plane[1]) * plane[1] + double(plane[2]) * plane[2],
                    1.0, 1e-6);
        // The side planes lean toward -z; far faces +z (inside is nearer), near -z.
        if (p < 4) {
            EXPECT_GT(plane[0] * signs[p][0] + plane[1] * signs[p][1], 0.0f) << p;
            EXPECT_LT(plane[2], 0.0f) << p;
        } else {
            EXPECT_FLOAT_EQ(plane[2], signs[p][2]) << p;
        }
    }
}

TEST_F(PerspectiveFrustrumTest, PointsJustInsideAndOutsideEachPlane) {
    for (const PlaneCase& c : PERSPECTIVE_CASES) {
        EXPECT_TRUE(frustum.pointInFrustum(c.inside.x, c.inside.y, c.inside.z)) << c.plane;
        EXPECT_FALSE(frustum.pointInFrustum(c.outside.x, c.outside.y, c.outside.z)) << c.plane;
    }
}

TEST_F(PerspectiveFrustrumTest, BoxesJustInsideAndOutsideEachPlane) {
    for (const PlaneCase& c : PERSPECTIVE_CASES) {
        // A box reaching from the point away from the frustum's centre line.
        const Vector3 away = c.outside - c.inside;
        // The box is stretched twenty steps further out, for the right plane from 55.35 to about
        // 60.35. It varies along one axis only, so the named plane decides the result.
        const Vector3 far = c.outside + away * 20.0f;
        EXPECT_TRUE(frustum.boxInFrustum(c.inside.x, c.inside.y, c.inside.z, far.x, far.y, far.z)) << c.plane;
        EXPECT_FALSE(frustum.boxInFrustum(c.outside.x, c.outside.y, c.outside.z, far.x, far.y, far.z))
            << c.plane;
    }
    EXPECT_TRUE(frustum.boxInFrustum(-1000, -1000, -4000, 1000, 1000, 100)) << "a box around everything";
    EXPECT_FALSE(frustum.boxInFrustum(-1, -1, 11, 1, 1, 12)) << "behind the camera";
}

TEST_F(PerspectiveFrustrumTest, SphereAndCubeAtTheRightPlane) {
    // The right plane is slanted, so the distance is less than the gap on x: (56 - 55.23) / 1.142
    // is about 0.68, within the radius, while 58 gives about 2.43.
    EXPECT_TRUE(frustum.sphereInFrustum(56, 0, -90, 1));
    EXPECT_FALSE(frustum.sphereInFrustum(58, 0, -90, 1));
    EXPECT_TRUE(frustum.cubeInFrustum(56, 0, -90, 1));
    EXPECT_FALSE(frustum.cubeInFrustum(58, 0, -90, 1));
}

TEST_F(PerspectiveFrustrumTest, CullingOffPassesEverything) {
    g_frustumCullingEnabled = false;
    EXPECT_TRUE(frustum.pointInFrustum(0, 0, 1e6f));
    EXPECT_TRUE(frustum.sphereInFrustum(0, 0, 1e6f, 1));
    EXPECT_TRUE(frustum.cubeInFrustum(0, 0, 1e6f, 1));
    EXPECT_TRUE(frustum.boxInFrustum(0, 0, 1e6f, 1, 1, 1e6f + 1));
    // With NaN in every coefficient the planes carry no usable distances, yet the queries must
    // still pass while culling is off.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto& plane : frustum.planes)
        for (float& coefficient : plane)
            coefficient = nan;
    EXPECT_TRUE(frustum.pointInFrustum(0, 0, 0)) << "whatever the planes hold";
    EXPECT_TRUE(frustum.boxInFrustum(0, 0, 0, 1, 1, 1));
    g_frustumCullingEnabled = true;
    // Recalculates the planes just filled with NaN; the last check needs real ones.
    SetUp();
    EXPECT_FALSE(frustum.pointInFrustum(0, 0, 1e6f));
}
