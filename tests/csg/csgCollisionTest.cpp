// The terrain answers collision sweeps with its triangles, craters included.
#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "csg/csgObject.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
class csgCollision : public ::testing::Test {
protected:
    void SetUp() override {
        terrain = new csgObject();
        root.addChild(terrain);
        ASSERT_TRUE(terrain->load(
            writeCsg(dir.path(), "flat",
                     csgSlabText(-20, -20, 20, 20, 10, -8.0, [](double, double) { return 0.0; }))));
        terrain->buildArrays();
    }
    void cutCrater(const Vector3d& centre, double radius) {
        csgObject crater;
        ASSERT_TRUE(crater.load(writeCsg(dir.path(), "sphere", csgSphereText(Vector3d(0, 0, 0), radius, 5))));
        crater.translate(centre.x, centre.y, centre.z);
        terrain->subtract(&crater);
    }
    Vector3 sweep(const Vector3& radius, const Vector3& from, const Vector3& move) {
        root.update();
        CollisionPacket packet;
        packet.ellipsoidRadius = radius;
        packet.worldPosition = from;
        packet.worldVelocity = move;
        g_moduleManager->getCollisionDetection()->collideAndStop(&packet, &root);
        return packet.worldPosition;
    }

    CsgTestRegistry registry;
    TempDir dir;
    SceneNode root{"root"};
    csgObject* terrain = nullptr; // owned by root
};
} // namespace

TEST_F(csgCollision, ADropStopsOnTheGroundOneRadiusAboveIt) {
    const struct {
        Vector3 radius;
        Vector3 from;
        float restY;
    } cases[] = {{Vector3(0.5f, 0.5f, 0.5f), Vector3(3, 10, -4), 0.5f},
                 // The corners are divided by the radii: a tall ellipsoid rests higher.
                 {Vector3(1, 2, 1), Vector3(-7, 10, 2), 2.0f},
                 {Vector3(1, 0.25f, 1), Vector3(0, 5, 0), 0.25f}};
    for (const auto& c : cases) {
        const Vector3 end = sweep(c.radius, c.from, Vector3(0, -30, 0));
        EXPECT_NEAR(end.y, c.restY, 0.05f);
        EXPECT_FLOAT_EQ(end.x, c.from.x);
    }
}

TEST_F(csgCollision, ACraterLowersTheGroundAtItsCentreOnly) {
    const float radius = 5.0f;
    cutCrater(Vector3d(2, 0, 1), radius);
    const Vector3 ball(0.5f, 0.5f, 0.5f);
    const Vector3 centre = sweep(ball, Vector3(2, 10, 1), Vector3(0, -30, 0));
    EXPECT_NEAR(centre.y, -radius + 0.5f, 0.15f);
    const Vector3 far = sweep(ball, Vector3(14, 10, -12), Vector3(0, -30, 0));
    EXPECT_NEAR(far.y, 0.5f, 0.05f);
    // Inside the hole a sideways move stops at its wall (at height -3 the
    // wall stands 4 from the centre).
    const Vector3 side = sweep(ball, Vector3(2, -3, 1), Vector3(10, 0, 0));
    EXPECT_LT(side.x, 2.0f + 4.0f - 0.4f);
    EXPECT_GT(side.x, 2.0f + 2.5f);
}
