// The terrain answers collision sweeps with its triangles, craters included.
#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgSweepPath.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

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

// The index hands a sweep only the faces near it, in face order, with or
// without the planes' test; the contact must be the one a walk over every
// face finds, ties included. Sweeps of every kind over a cratered piece: drops
// onto flat ground and into craters (where faces meet at shared edges and
// corners), sideways into crater walls, long diagonal moves across the piece,
// slides along the ground, a tall ellipsoid, a move that stays still, a start
// far outside the piece, and a creature's frame of gravity in and round the
// craters.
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
    // A creature (radii 2, 5, 2) a little above the ground falls for a frame,
    // or walks, where the craters put many small faces round it.
    for (int k = 0; k < 200; ++k) {
        const Vector3 at(next(-16, 16), 0.0f, next(-16, 16));
        const Vector3 rest = sweep(Vector3(0.5f, 0.5f, 0.5f), at + Vector3(0, 20, 0), Vector3(0, -40, 0));
        sweeps.push_back({Vector3(2, 5, 2), rest + Vector3(0, next(4.4f, 4.6f), 0),
                          k % 4 == 0 ? Vector3(next(-1, 1), -0.3f, next(-1, 1)) : Vector3(0, -0.3f, 0),
                          k % 4 == 0});
    }
    root.update();
    CollisionDetection* detection = g_moduleManager->getCollisionDetection();
    const csgObject::SweepFaces ways[3] = {csgObject::SweepFaces::EVERY_FACE, csgObject::SweepFaces::NEAR_BOX,
                                           csgObject::SweepFaces::NEAR_PATH};
    int contacts = 0;
    for (size_t i = 0; i < sweeps.size(); ++i) {
        const Sweep& s = sweeps[i];
        CollisionPacket packets[3];
        for (int way = 0; way < 3; ++way) {
            terrain->setSweepFaces(ways[way]);
            CollisionPacket& p = packets[way];
            p.ellipsoidRadius = s.radius;
            p.worldPosition = s.from;
            p.worldVelocity = s.move;
            if (s.slide)
                detection->collideAndSlide(&p, &root);
            else
                detection->collideAndStop(&p, &root);
        }
        const CollisionPacket& all = packets[0];
        contacts += all.foundCollision ? 1 : 0;
        for (int way = 1; way < 3; ++way) {
            SCOPED_TRACE("sweep " + std::to_string(i) + ", way " + std::to_string(way));
            const CollisionPacket& indexed = packets[way];
            ASSERT_EQ(indexed.foundCollision, all.foundCollision);
            EXPECT_TRUE(indexed.worldPosition == all.worldPosition);
            if (!all.foundCollision)
                continue;
            EXPECT_EQ(indexed.nearestDistance, all.nearestDistance);
            EXPECT_TRUE(indexed.intersectionPoint == all.intersectionPoint);
        }
    }
    EXPECT_GT(contacts, 150); // the table is about contacts, not misses
}

// A face the sweep's path drops must be one the collision module, handed it
// alone, finds no contact with, and one it touches must never be passed over
// as unable to come as near as the contact it gives. Sweeps graze every face
// of a cratered piece: they start just outside or just inside one radius of
// its plane, over the face or beyond its corners, or of its edges and
// corners from any side, and move along it, toward it or away, so the test
// runs right at the edge of the margins.
TEST_F(csgCollision, TheSweepsPathDropsOnlyFacesItCannotTouch) {
    cutCrater(Vector3d(2, 0, 1), 5.0);
    cutCrater(Vector3d(-9, 1, -6), 3.0);
    CollisionDetection* detection = g_moduleManager->getCollisionDetection();
    unsigned state = 777;
    auto next = [&state](float lo, float hi) {
        state = state * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<float>((state >> 8) & 0xffff) / 65535.0f;
    };
    int dropped = 0, touched = 0;
    auto sweepAlone = [&](const csgPolygon* face, const Vector3& r, const Vector3& from,
                          const Vector3& move) {
        CollisionPacket packet;
        packet.ellipsoidRadius = r;
        packet.basePoint = from;
        packet.velocity = move;
        packet.normalizedVelocity = packet.velocity;
        packet.normalizedVelocity.normalize();
        packet.foundCollision = false;
        const csgSweepPath path(packet);
        const Vector3 a = face->getFloatCorner(0) / r;
        const Vector3 b = face->getFloatCorner(1) / r;
        const Vector3 c = face->getFloatCorner(2) / r;
        detection->checkTriangle(&packet, &a, &b, &c);
        if (packet.foundCollision) {
            ++touched;
            EXPECT_TRUE(path.mayComeAsNear(*face, packet.nearestDistance))
                << "a face touched at distance " << packet.nearestDistance << " is passed over";
        }
        if (path.mayReach(*face))
            return;
        ++dropped;
        EXPECT_FALSE(packet.foundCollision)
            << "a dropped face is touched at distance " << packet.nearestDistance;
    };
    for (unsigned g = 0; g < terrain->getNumGroups(); ++g)
        for (const csgPolygon* face : *terrain->getGroup(static_cast<int>(g))) {
            for (int k = 0; k < 6; ++k) {
                const Vector3 r = k < 3 ? Vector3(2, 5, 2) : Vector3(0.5f, next(0.5f, 2.0f), 0.5f);
                const float w[3] = {next(-0.3f, 1.0f), next(-0.3f, 1.0f), next(-0.3f, 1.0f)};
                const float sum = w[0] + w[1] + w[2];
                Vector3 over;
                for (int c = 0; c < 3; ++c)
                    over += face->getFloatCorner(c) * (w[c] / sum);
                // One radius of the ellipsoid along the face's normal, in the world.
                const Vector3d n = face->getNormal();
                const double reach =
                    std::sqrt(n.x * n.x * r.x * r.x + n.y * n.y * r.y * r.y + n.z * n.z * r.z * r.z);
                const Vector3 out(static_cast<float>(n.x * reach), static_cast<float>(n.y * reach),
                                  static_cast<float>(n.z * reach));
                const Vector3 move =
                    k % 2 == 0 ? out * -next(0.0f, 0.05f) : Vector3(next(-1, 1), 0, next(-1, 1));
                sweepAlone(face, r, (over + out * next(0.97f, 1.05f)) / r, move / r);
            }
            // One unit (in ellipsoid space) off a corner or a point of an
            // edge, in any direction.
            for (int k = 0; k < 4; ++k) {
                const Vector3 r(next(0.5f, 2.0f), next(0.5f, 5.0f), next(0.5f, 2.0f));
                const int corner = k % 3;
                const float along = k == 3 ? 0.0f : next(0.0f, 1.0f);
                const Vector3 from = face->getFloatCorner(corner) / r;
                const Vector3 to = face->getFloatCorner((corner + 1) % 3) / r;
                Vector3 away(next(-1, 1), next(-1, 1), next(-1, 1));
                away.normalize();
                const Vector3 start = from + (to - from) * along + away * next(0.97f, 1.05f);
                const Vector3 move = k % 2 == 0
                                         ? away * -next(0.0f, 0.06f)
                                         : Vector3(next(-0.1f, 0.1f), next(-0.1f, 0.1f), next(-0.1f, 0.1f));
                sweepAlone(face, r, start, move);
            }
        }
    EXPECT_GT(dropped, 100);
    EXPECT_GT(touched, 100);
}
