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

// The index hands a sweep only the faces near it, in face order; the contact
// must be the one a walk over every face finds, ties included. Sweeps of every
// kind over a cratered piece: drops onto flat ground and into craters (where
// faces meet at shared edges and corners), sideways into crater walls, long
// diagonal moves across the piece, slides along the ground, a tall ellipsoid,
// a move that stays still, and a start far outside the piece.
TEST_F(csgCollision, TheIndexFindsTheContactEveryFaceGives) {
    const Vector3 ball(0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(sweep(ball, Vector3(12, 10, 12), Vector3(0, -30, 0)).y, 0.5f, 0.05f);
    cutCrater(Vector3d(2, 0, 1), 5.0);
    cutCrater(Vector3d(-9, 1, -6), 3.0);
    cutCrater(Vector3d(12, -1, 12), 6.0);
    // The index made for the first sweep went with the faces it held.
    EXPECT_LT(sweep(ball, Vector3(12, 10, 12), Vector3(0, -30, 0)).y, -5.0f);
    struct Sweep {
        Vector3 radius, from, move;
        bool slide;
    };
    std::vector<Sweep> sweeps = {{Vector3(0.5f, 0.5f, 0.5f), Vector3(2, 10, 1), Vector3(0, -30, 0), false},
                                 {Vector3(1, 2, 1), Vector3(0, 0, 0), Vector3(0, -30, 0), false},
                                 {Vector3(0.5f, 0.5f, 0.5f), Vector3(2, -3, 1), Vector3(10, 0, 0), false},
                                 {Vector3(0.5f, 0.5f, 0.5f), Vector3(-18, 3, -18), Vector3(36, -3, 36), true},
                                 {Vector3(0.5f, 1, 0.5f), Vector3(5, 1.2f, 5), Vector3(-10, -1, -4), true},
                                 {Vector3(0.5f, 0.5f, 0.5f), Vector3(1, 0.5f, 1), Vector3(0, 0, 0), false},
                                 {Vector3(2, 2, 2), Vector3(80, 5, 0), Vector3(-100, -5, 0), true},
                                 {Vector3(0.5f, 0.5f, 0.5f), Vector3(4, 10, 4), Vector3(0, -30, 0), false}};
    unsigned state = 12345;
    auto next = [&state](float lo, float hi) {
        state = state * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<float>((state >> 8) & 0xffff) / 65535.0f;
    };
    for (int k = 0; k < 300; ++k) {
        const float r = next(0.2f, 1.5f);
        sweeps.push_back({Vector3(r, next(0.5f, 2.0f) * r, r),
                          Vector3(next(-22, 22), next(0.5f, 8), next(-22, 22)),
                          Vector3(next(-15, 15), next(-20, 5), next(-15, 15)), k % 2 == 0});
    }
    root.update();
    CollisionDetection* detection = g_moduleManager->getCollisionDetection();
    int contacts = 0;
    for (size_t i = 0; i < sweeps.size(); ++i) {
        const Sweep& s = sweeps[i];
        CollisionPacket packets[2];
        for (int every = 0; every < 2; ++every) {
            terrain->setCollideWithEveryFace(every == 1);
            CollisionPacket& p = packets[every];
            p.ellipsoidRadius = s.radius;
            p.worldPosition = s.from;
            p.worldVelocity = s.move;
            if (s.slide)
                detection->collideAndSlide(&p, &root);
            else
                detection->collideAndStop(&p, &root);
        }
        SCOPED_TRACE("sweep " + std::to_string(i));
        const CollisionPacket& indexed = packets[0];
        const CollisionPacket& all = packets[1];
        ASSERT_EQ(indexed.foundCollision, all.foundCollision);
        EXPECT_TRUE(indexed.worldPosition == all.worldPosition);
        if (!all.foundCollision)
            continue;
        ++contacts;
        EXPECT_EQ(indexed.nearestDistance, all.nearestDistance);
        EXPECT_TRUE(indexed.intersectionPoint == all.intersectionPoint);
    }
    EXPECT_GT(contacts, 80); // the table is about contacts, not misses
}
