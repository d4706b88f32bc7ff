/*
 * Sweeps a moving ellipsoid through small hand-built scenes and checks where it stops, slides or
 * bounces. The fixture gives each test its own registry, detector and root node; addTriangles and
 * addSphere hang bodies in the scene, and stop and slide update it, run one sweep call and return
 * the packet. World positions go in and come out, while distances and contact points are in
 * ellipsoid space, where lengths are divided by the radius and the mover is a unit sphere.
 * Expected rest positions include a gap of 0.005 of those units, taken back along the approach.
 * Root finding and the point-in-triangle rule are tested directly, without a scene.
 */
#include "collision/CollisionDetection.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "support/CollisionSphereNode.h"
#include "support/CollisionTriangleNode.h"
#include "support/MathExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace {
using Triangle = CollisionTriangleNode::Triangle;

// A large triangle in the plane y = height, wound counter-clockwise seen from
// above so it faces +y; flipped, it faces -y.
Triangle floorAt(float height, bool facingUp = true) {
    // The normal is (b - a) x (c - a) = (200, 0, 0) x (100, 0, -300) = (0, 60000, 0), which points
    // up. Swapping the first two corners negates it.
    Vector3 a(-100, height, 100), b(100, height, 100), c(0, height, -200);
    return facingUp ? Triangle{a, b, c} : Triangle{b, a, c};
}

// A large triangle in the plane x = at, facing +x.
Triangle wallAt(float at) {
    return Triangle{Vector3(at, -100, 100), Vector3(at, -100, -100), Vector3(at, 200, 0)};
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    expectVectorNear(actual, expected, tolerance);
}

class CollisionDetectionTest : public ::testing::Test {
protected:
    // The global must point at this test's registry before the detector is built, because the
    // detector registers itself there. The old pointer is kept so that TearDown can put it back.
    void SetUp() override {
        previousRegistry = g_moduleManager;
        g_moduleManager = &registry;
        detector = new CollisionDetection(); // the registry owns it
    }
    // Runs before the fixture's members are destroyed, so the global no longer points at registry
    // when registry goes.
    void TearDown() override { g_moduleManager = previousRegistry; }

    // Adds to the scene without replacing what is there, under root unless a parent is given. The
    // node is returned so a test can move it before the sweep or read its collideCalls afterwards.
    CollisionTriangleNode* addTriangles(std::vector<Triangle> triangles, SceneNode* parent = nullptr) {
        auto* node = new CollisionTriangleNode(detector, std::move(triangles));
        (parent ? parent : &root)->addChild(node);
        return node;
    }
    CollisionSphereNode* addSphere(const Vector3& at, float boxHalfSize = 1.0f) {
        auto* node = new CollisionSphereNode(detector, boxHalfSize);
        node->setPosition(at.x, at.y, at.z);
        root.addChild(node);
        return node;
    }
    // Fills in just the world-space inputs. The entry points derive basePoint, velocity and
    // normalizedVelocity from them, so tests that call checkSphere directly set those fields by
    // hand instead.
    CollisionPacket packetFor(const Vector3& radius, const Vector3& position, const Vector3& velocity) {
        CollisionPacket packet;
        packet.ellipsoidRadius = radius;
        packet.worldPosition = position;
        packet.worldVelocity = velocity;
        return packet;
    }
    CollisionPacket stop(const Vector3& radius, const Vector3& position, const Vector3& velocity) {
        // Nodes may have been added or moved since the last sweep, so the scene is brought up to
        // date before the detector walks it.
        root.update();
        CollisionPacket packet = packetFor(radius, position, velocity);
        detector->collideAndStop(&packet, &root);
        return packet;
    }
    CollisionPacket slide(const Vector3& radius, const Vector3& position, const Vector3& velocity) {
        root.update();
        CollisionPacket packet = packetFor(radius, position, velocity);
        detector->collideAndSlide(&packet, &root);
        return packet;
    }

    ModuleManager registry;
    ModuleManager* previousRegistry = nullptr;
    CollisionDetection* detector = nullptr;
    // Declared last and so destroyed first, while registry and the detector it owns still exist
    // for the nodes that hold a pointer to it.
    SceneNode root{"root"};
};

// With this radius world space and ellipsoid space coincide, so distances and contact points can
// be compared with world coordinates directly.
const Vector3 UNIT(1, 1, 1);
} // namespace

TEST_F(CollisionDetectionTest, RegistersItself) {
    EXPECT_EQ(registry.getCollisionDetection(), detector);
}

TEST_F(CollisionDetectionTest, SweepThroughEmptySpaceMovesTheFullDisplacement) {
    CollisionTriangleNode* farFloor = addTriangles({floorAt(0)});
    // The sweep, radius included, covers y from 4 down to -6, so a floor at -500 is far outside
    // its box.
    farFloor->setPosition(0, -500, 0);
    CollisionPacket packet = stop(Vector3(1, 2, 1), Vector3(1, 2, 3), Vector3(4, -6, 8));
    EXPECT_FALSE(packet.foundCollision);
    expectNear(packet.worldPosition, Vector3(5, -4, 11), 1e-5f);
    EXPECT_EQ(farFloor->collideCalls, 0) << "a node outside the sweep box is not asked";
}

struct DropCase {
    Vector3 radius;
    Vector3 start;
    Vector3 velocity;
    float floorOffset; // the floor node's position on y
    // This is floorOffset + radius.y * 1.005, as the gap scales with the radius. The third case
    // gives 2 + 1.005 = 3.005.
    float expectedY;
};
// gtest finds this function by argument-dependent lookup when it prints a parameter, so it has to
// stay in the namespace of DropCase.
void PrintTo(const DropCase& c, std::ostream* out) {
    *out << "radius (" << c.radius.x << ", " << c.radius.y << ", " << c.radius.z << ") from (" << c.start.x
         << ", " << c.start.y << ", " << c.start.z << ") onto the floor at " << c.floorOffset;
}

class DropOntoFloor : public CollisionDetectionTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropOntoFloor, StopsOneRadiusAboveItPlusTheGap) {
    const DropCase& c = GetParam();
    // The triangle is built at height 0 and lifted by its node, so the cases also cover the node's
    // transform and not just the triangle's own coordinates.
    addTriangles({floorAt(0)})->setPosition(0, c.floorOffset, 0);
    CollisionPacket packet = stop(c.radius, c.start, c.velocity);
    EXPECT_TRUE(packet.foundCollision);
    expectNear(packet.worldPosition, Vector3(c.start.x, c.expectedY, c.start.z), 2e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropOntoFloor,
    ::testing::Values(DropCase{UNIT, Vector3(0, 5, 0), Vector3(0, -10, 0), 0, 1.005f},
                      // 1.005 ellipsoid units above the floor is 3.015 in the world
                      DropCase{Vector3(2, 3, 2), Vector3(0, 15, 0), Vector3(0, -30, 0), 0, 3.015f},
                      DropCase{UNIT, Vector3(7, 10, -4), Vector3(0, -20, 0), 2, 3.005f}));

// The centre falls from 5 to 1 before the sphere touches, hence a distance of 4, which does not
// include the gap. The contact point is moved back with the mover, so it lies at 0.005 and not on
// the floor. basePoint and velocity still describe the sweep as it began.
TEST_F(CollisionDetectionTest, DropReportsDistanceAndContactInEllipsoidSpace) {
    addTriangles({floorAt(0)});
    CollisionPacket packet = stop(UNIT, Vector3(0, 5, 0), Vector3(0, -10, 0));
    EXPECT_FLOAT_EQ(static_cast<float>(packet.nearestDistance), 4.0f);
    expectNear(packet.intersectionPoint, Vector3(0, 0.005f, 0), 1e-6f);
    expectNear(packet.basePoint, Vector3(0, 5, 0), 0);
    expectNear(packet.velocity, Vector3(0, -10, 0), 0);
    expectNear(packet.normalizedVelocity, Vector3(0, -1, 0), 0);
}

// The floor's normal points down, the same way as the movement. A triangle that faces away from
// the mover is not hit, so the whole displacement is made and the centre ends at 5 - 10 = -5.
TEST_F(CollisionDetectionTest, BackFacingFloorLetsTheSweepThrough) {
    addTriangles({floorAt(0, false)});
    CollisionPacket packet = stop(UNIT, Vector3(0, 5, 0), Vector3(0, -10, 0));
    EXPECT_FALSE(packet.foundCollision);
    expectNear(packet.worldPosition, Vector3(0, -5, 0), 1e-5f);
}

// The sphere starts exactly one radius above the floor, so the box test lets the node through and
// the triangle test has to turn the contact down. A contact reported here would keep a body at
// rest on the ground from moving along it.
TEST_F(CollisionDetectionTest, SphereRestingOnFloorMovesParallelWithoutContact) {
    CollisionTriangleNode* floor = addTriangles({floorAt(0)});
    CollisionPacket packet = stop(UNIT, Vector3(0, 1, 0), Vector3(5, 0, 0));
    EXPECT_EQ(floor->collideCalls, 1) << "the sweep box touches the floor";
    EXPECT_FALSE(packet.foundCollision);
    expectNear(packet.worldPosition, Vector3(5, 1, 0), 1e-6f);
}

// The contact is 0.003 away, less than the gap of 0.005. Stepping back would push the mover away
// from the floor, so it stays where it was, and the contact point is not moved back either: it
// remains at 0 on the floor.
TEST_F(CollisionDetectionTest, ContactNearerThanTheGapLeavesTheMoverInPlace) {
    addTriangles({floorAt(0)});
    CollisionPacket packet = stop(UNIT, Vector3(0, 1.003f, 0), Vector3(0, -1, 0));
    EXPECT_TRUE(packet.foundCollision);
    EXPECT_NEAR(packet.nearestDistance, 0.003, 1e-6);
    expectNear(packet.worldPosition, Vector3(0, 1.003f, 0), 0);
    expectNear(packet.intersectionPoint, Vector3(0, 0, 0), 1e-6f);
}

// The centre reaches height 1 after 0.4 of the path, at x = 1.2. Stepping back 0.005 along the
// direction (3, -10) / 10.44 takes 0.00144 off x and adds 0.00479 to y, so the gap above the floor
// is a little under 0.005.
TEST_F(CollisionDetectionTest, StopOnFloorKeepsTheGapAlongTheApproach) {
    addTriangles({floorAt(0)});
    CollisionPacket packet = stop(UNIT, Vector3(0, 5, 0), Vector3(3, -10, 0));
    expectNear(packet.worldPosition, Vector3(1.19857f, 1.00479f, 0), 1e-4f);
}

// The first sweep stops at x = 1.1986. What is left of the movement is projected onto the floor,
// which leaves 3 - 1.1986 = 1.8014 along x and nothing along y. The second sweep makes that move
// in full, so x ends at 3.
TEST_F(CollisionDetectionTest, SlideAlongFloorKeepsTheHorizontalTravel) {
    addTriangles({floorAt(0)});
    CollisionPacket packet = slide(UNIT, Vector3(0, 5, 0), Vector3(3, -10, 0));
    EXPECT_FALSE(packet.foundCollision) << "the last sweep runs parallel to the floor";
    expectNear(packet.velocity, Vector3(1.8014f, 0, 0), 1e-3f);
    expectNear(packet.worldPosition, Vector3(3, 1.0048f, 0), 1e-3f);
}

// The wall is met after 0.4 of the path, at z = 1.2, and the remaining 1.8 along z is still made.
// The gap along the slanted approach leaves x at 1 + 0.005 * 10 / 10.44 = 1.0048.
TEST_F(CollisionDetectionTest, SlideAlongWallKeepsTheTangentialTravel) {
    addTriangles({wallAt(0)});
    CollisionPacket packet = slide(Vector3(1, 2, 1), Vector3(5, 0, 0), Vector3(-10, 0, 3));
    expectNear(packet.worldPosition, Vector3(1.0048f, 0, 3), 1e-3f);
}

// Both surfaces are met after a third of the path. Sliding on one runs into the other, and what
// survives both projections is the travel along z, the line where they cross. The two lower bounds
// check separately that the sphere has entered neither surface, which the wide tolerance would not
// show.
TEST_F(CollisionDetectionTest, SlideIntoCornerOfFloorAndWallRunsAlongTheCrease) {
    addTriangles({floorAt(0)});
    addTriangles({wallAt(0)});
    CollisionPacket packet = slide(UNIT, Vector3(3, 3, 0), Vector3(-6, -6, 2));
    EXPECT_GE(packet.worldPosition.x, 1.0f);
    EXPECT_GE(packet.worldPosition.y, 1.0f);
    expectNear(packet.worldPosition, Vector3(1.005f, 1.005f, 2), 1e-2f);
}

// The highest floor is added second, so neither keeping the first contact nor keeping the last
// gives the right answer. From above, the floor at 2 is met first, and the stop is 2 + 1 + 0.005.
TEST_F(CollisionDetectionTest, NearestContactWinsWhateverTheNodeOrder) {
    addTriangles({floorAt(0)});
    addTriangles({floorAt(2)});
    addTriangles({floorAt(-1)});
    CollisionPacket packet = stop(UNIT, Vector3(0, 10, 0), Vector3(0, -20, 0));
    EXPECT_NEAR(packet.worldPosition.y, 3.005f, 1e-5f);
}

TEST_F(CollisionDetectionTest, SweepWithoutASceneMovesTheFullDisplacement) {
    CollisionPacket packet = packetFor(UNIT, Vector3(0, 5, 0), Vector3(0, -10, 0));
    detector->collideAndSlide(&packet, nullptr);
    EXPECT_FALSE(packet.foundCollision);
    expectNear(packet.worldPosition, Vector3(0, -5, 0), 0);
}

// The group is a plain node with no collision of its own. A walk that stopped there would miss the
// floor hanging below it.
TEST_F(CollisionDetectionTest, WalkAsksChildrenOfNodesWithoutCollision) {
    SceneNode* group = new SceneNode("group");
    root.addChild(group);
    CollisionTriangleNode* floor = addTriangles({floorAt(0)}, group);
    CollisionPacket packet = stop(UNIT, Vector3(0, 5, 0), Vector3(0, -10, 0));
    EXPECT_EQ(floor->collideCalls, 1);
    EXPECT_TRUE(packet.foundCollision);
}

// The corners of a triangle that faces +y: an edge along x = 0 from z = 10 to
// z = -10, and a third corner at (-10, 0, 0).
const Triangle EDGE_TRIANGLE{Vector3(0, 0, 10), Vector3(0, 0, -10), Vector3(-10, 0, 0)};
// A triangle that faces +y with a corner at the origin and its edges along -z and -x.
const Triangle CORNER_TRIANGLE{Vector3(0, 0, 0), Vector3(0, 0, -10), Vector3(-10, 0, 0)};

// Both starting points lie 0.5 from the origin when seen from above: the edge case by x = 0.5, the
// corner case by sqrt(0.09 + 0.16). That is why one expected height and one contact point serve
// both.
struct ContactCase {
    const char* what;
    Triangle triangle;
    Vector3 start;
};
void PrintTo(const ContactCase& c, std::ostream* out) {
    *out << c.what;
}

class EdgeAndCornerContact : public CollisionDetectionTest,
                             public ::testing::WithParamInterface<ContactCase> {};

// Falling past the triangle half a unit beside it, the sphere touches the edge
// or corner when its centre is sqrt(0.75) above it.
TEST_P(EdgeAndCornerContact, StopsWhereTheSphereTouches) {
    const ContactCase& c = GetParam();
    addTriangles({c.triangle});
    CollisionPacket packet = stop(UNIT, c.start, Vector3(0, -10, 0));
    // A unit sphere whose centre is 0.5 to the side touches at height sqrt(1 - 0.25), about 0.866,
    // after falling 4.134.
    const float touchHeight = std::sqrt(0.75f);
    ASSERT_TRUE(packet.foundCollision) << c.what;
    EXPECT_NEAR(packet.nearestDistance, 5.0 - touchHeight, 1e-5) << c.what;
    expectNear(packet.intersectionPoint, Vector3(0, 0.005f, 0), 1e-5f);
    expectNear(packet.worldPosition, Vector3(c.start.x, touchHeight + 0.005f, c.start.z), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeAndCornerContact,
                         ::testing::Values(ContactCase{"edge", EDGE_TRIANGLE, Vector3(0.5f, 5, 0)},
                                           ContactCase{"corner", CORNER_TRIANGLE, Vector3(0.3f, 5, 0.4f)}));

// Seen from above the centre is sqrt(0.64 + 0.64), about 1.13, from the corner, more than one
// radius. The sphere's box still reaches x = -0.2 and z = -0.2 and so overlaps the triangle's box,
// which means the exact test has to reject this one.
TEST_F(CollisionDetectionTest, SphereMissingEdgeAndCornerPassesBy) {
    addTriangles({CORNER_TRIANGLE});
    CollisionPacket packet = stop(UNIT, Vector3(0.8f, 5, 0.8f), Vector3(0, -10, 0));
    EXPECT_FALSE(packet.foundCollision);
}

// Touching spheres have centres two radii apart, so the mover stops at 3 - 2 = 1, less the gap.
// The contact point recorded is the other sphere's centre, not a point on its surface, and it is
// moved back by the gap as well: 2.995.
TEST_F(CollisionDetectionTest, SphereAgainstSphereStopsAtTwoRadii) {
    addSphere(Vector3(3, 0, 0));
    CollisionPacket packet = stop(UNIT, Vector3(0, 0, 0), Vector3(2, 0, 0));
    ASSERT_TRUE(packet.foundCollision);
    EXPECT_FLOAT_EQ(static_cast<float>(packet.nearestDistance), 1.0f);
    expectNear(packet.intersectionPoint, Vector3(2.995f, 0, 0), 1e-6f);
    expectNear(packet.worldPosition, Vector3(0.995f, 0, 0), 1e-6f);
}

TEST_F(CollisionDetectionTest, SphereAgainstSphereOfEllipsoidRadii) {
    // The other body is an ellipsoid of the mover's radii: centres 2 x 2 apart on x.
    addSphere(Vector3(10, 0, 0), 2.0f);
    // Divided by the radius of 2, the other centre lies at 5 and the movement is 4 long. Contact
    // comes at 5 - 2 = 3, the gap takes off 0.005, and scaling back gives 5.99 in the world.
    CollisionPacket packet = stop(Vector3(2, 1, 1), Vector3(0, 0, 0), Vector3(8, 0, 0));
    ASSERT_TRUE(packet.foundCollision);
    EXPECT_NEAR(packet.worldPosition.x, 2 * (3 - 0.005f), 1e-5f);
}

// The spheres start overlapped, one apart, and the mover leaves. Their centres are two apart at t
// = -0.75 and t = 0.25; the negative root lies before the sweep, so the later one is taken. No gap
// is applied, because checkSphere just records the contact.
TEST_F(CollisionDetectionTest, CheckSphereTakesTheMomentOverlappingSpheresPart) {
    CollisionPacket packet;
    packet.velocity = Vector3(-4, 0, 0);
    packet.basePoint = Vector3(0, 0, 0);
    const Vector3 other(1, 0, 0);
    detector->checkSphere(&packet, &other);
    ASSERT_TRUE(packet.foundCollision);
    EXPECT_FLOAT_EQ(static_cast<float>(packet.nearestDistance), 1.0f); // t = 0.25 of a length 4
    expectNear(packet.intersectionPoint, other, 0);
}

// The first two contacts lie at 3 - sqrt(4 - 0.25), about 1.064, and the third at 0.9. A tie must
// leave the packet untouched, so that the contact kept between equally distant bodies is the one
// found first; a nearer contact replaces both distance and point.
TEST_F(CollisionDetectionTest, EqualDistanceKeepsTheFirstContactAndANearerOneReplacesIt) {
    CollisionPacket packet;
    packet.velocity = Vector3(2, 0, 0);
    // Mirror images of each other across the path: exactly the same distance.
    const Vector3 first(3, 0.5f, 0), mirrored(3, -0.5f, 0), nearer(2.9f, 0, 0);
    detector->checkSphere(&packet, &first);
    const double firstDistance = packet.nearestDistance;
    detector->checkSphere(&packet, &mirrored);
    EXPECT_EQ(packet.nearestDistance, firstDistance);
    expectNear(packet.intersectionPoint, first, 0);
    detector->checkSphere(&packet, &nearer);
    EXPECT_LT(packet.nearestDistance, firstDistance);
    expectNear(packet.intersectionPoint, nearer, 0);
}

TEST_F(CollisionDetectionTest, SlideMakesAtMostSixSweeps) {
    // A deep V-groove with steep walls: every slide runs into the other wall.
    const float s = 10.0f;
    // The walls face each other and lean out 10 units over a height of 100. At the starting height
    // of 50 each is about 5 away, so the sphere first falls freely and then wedges lower down.
    CollisionTriangleNode* groove = addTriangles({
        Triangle{Vector3(0, 0, 100), Vector3(0, 0, -100), Vector3(-s, 100, 0)},
        Triangle{Vector3(0, 0, -100), Vector3(0, 0, 100), Vector3(s, 100, 0)},
    });
    CollisionPacket packet = slide(UNIT, Vector3(0.3f, 50, 0), Vector3(0, -1000, 0));
    // The scene holds a single node with collision and each sweep asks it once, so its call count
    // is the number of sweeps.
    EXPECT_EQ(groove->collideCalls, 6);
    EXPECT_TRUE(packet.foundCollision) << "the sixth sweep still met a wall";
    EXPECT_GT(packet.worldPosition.y, 1.0f) << "the rest of the movement is dropped";
    CollisionPacket next = stop(UNIT, Vector3(0.3f, 50, 0), Vector3(0, -1, 0));
    expectNear(next.worldPosition, Vector3(0.3f, 49, 0), 0); // every entry point starts at depth 0
}

// The quadratic is a * x * x + b * x + c, and a root counts when it lies strictly between 0 and
// maxR. The root field has a meaning just where found is true.
struct RootCase {
    float a, b, c, maxR;
    bool found;
    float root;
};

TEST(CollisionDetectionRoots, LowestRootInsideTheOpenInterval) {
    const RootCase cases[] = {
        {1, -3, 2, 5, true, 1},    // roots 1 and 2
        {1, -3, 2, 1, false, 0},   // both fail the strict bound
        {1, -3, 2, 1.5f, true, 1}, //
        {1, 0, 1, 5, false, 0},    // negative determinant
        {1, -1, 0, 5, true, 1},    // the root at 0 fails the strict lower bound
        {1, 3, 2, 5, false, 0},    // both roots negative
        {1, 1, -2, 5, true, 1},    // roots -2 and 1
        {-1, 3, -2, 5, true, 1},   // a < 0 still orders the roots
        {0, 2, -1, 5, false, 0},   // a = 0 has no usable root
    };
    for (const RootCase& c : cases) {
        // A value that is no answer in the table, so a write to root in a failing case would show
        // up.
        float root = -42.0f;
        bool found = CollisionDetection::getLowestRoot(c.a, c.b, c.c, c.maxR, &root);
        EXPECT_EQ(found, c.found) << c.a << " " << c.b << " " << c.c << " " << c.maxR;
        if (c.found)
            EXPECT_FLOAT_EQ(root, c.root);
        else
            EXPECT_EQ(root, -42.0f) << "root is left alone without an answer";
    }
}

struct PointCase {
    const char* what;
    Vector3 point, pa, pb, pc;
    bool inside;
};

// The rule goes by the sign of three computed values, zeros included. A value of +0 passes for x
// and y but fails for z, so points on the two edges that meet at pa are inside and points on pb-pc
// are outside. The height above the plane is not looked at: the point at z = 3 still passes, so a
// caller has to supply a point in the plane.
TEST(CollisionDetectionPointInTriangle, SignBitRule) {
    const Vector3 o(0, 0, 0), x1(1, 0, 0), y1(0, 1, 0);
    // For this triangle the vertex pa gives x = +0 from (+0, +0, +0) and x = -0
    // from (-0, -0, -0).
    const Vector3 skewC(1, -1, 0);
    const PointCase cases[] = {
        {"interior", Vector3(0.25f, 0.25f, 0), o, x1, y1, true},
        {"beyond the far edge", Vector3(1, 1, 0), o, x1, y1, false},
        {"left of pa-pc", Vector3(-0.1f, 0.5f, 0), o, x1, y1, false},
        {"below pa-pb", Vector3(0.5f, -0.1f, 0), o, x1, y1, false},
        {"on pa-pb (y = +0)", Vector3(0.5f, 0, 0), o, x1, y1, true},
        {"on pa-pc (x = +0)", Vector3(0, 0.5f, 0), o, x1, y1, true},
        {"on pb-pc (z = +0)", Vector3(0.5f, 0.5f, 0), o, x1, y1, false},
        {"above the plane, over the interior", Vector3(0.25f, 0.25f, 3), o, x1, y1, true},
        {"vertex pa as +0", Vector3(0.0f, 0.0f, 0.0f), o, x1, skewC, true},
        {"vertex pa as -0 (x = -0)", Vector3(-0.0f, -0.0f, -0.0f), o, x1, skewC, false},
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(CollisionDetection::pointInTriangle(c.point, c.pa, c.pb, c.pc), c.inside) << c.what;
}

// The movement that looks for the contact and the velocity that is reflected are separate: sweep
// goes into the packet, while velocity is passed by pointer and changed in place.
struct BounceCase {
    const char* what;
    Triangle surface;
    Vector3 radius;
    Vector3 start, sweep;
    Vector3 velocity, expected;
};
void PrintTo(const BounceCase& c, std::ostream* out) {
    *out << c.what;
}

class Bounce : public CollisionDetectionTest, public ::testing::WithParamInterface<BounceCase> {};

// The expected value is v - 2 (v . n) n for contact normal n. On the slope, (1, -2, 0) has v . n =
// -0.7071, which adds (1, 1, 0) and gives (2, -1, 0). The slow case is the exception: a mirror
// image would be (0.3, 0.2, 0), but the whole velocity is reversed.
TEST_P(Bounce, ReflectsAboutTheContactNormal) {
    const BounceCase& c = GetParam();
    addTriangles({c.surface});
    root.update();
    CollisionPacket packet = packetFor(c.radius, c.start, c.sweep);
    Vector3 velocity = c.velocity;
    detector->collideAndBounce(&packet, &root, &velocity);
    ASSERT_TRUE(packet.foundCollision) << c.what;
    expectNear(velocity, c.expected, 1e-4f);
}

const float HALF_SQRT2 = std::sqrt(0.5f);
// A slope through the origin whose normal is (sqrt 1/2, sqrt 1/2, 0).
const Triangle SLOPE{Vector3(-100, 100, 100), Vector3(100, -100, 100), Vector3(0, 0, -200)};

INSTANTIATE_TEST_SUITE_P(
    Cases, Bounce,
    ::testing::Values(BounceCase{"floor", floorAt(0), UNIT, Vector3(0, 5, 0), Vector3(0, -10, 0),
                                 Vector3(1, -2, 0), Vector3(1, 2, 0)},
                      BounceCase{"head-on keeps the speed", floorAt(0), UNIT, Vector3(0, 5, 0),
                                 Vector3(0, -10, 0), Vector3(0, -3, 0), Vector3(0, 3, 0)},
                      BounceCase{"slope", SLOPE, UNIT, Vector3(3, 3, 0), Vector3(-6, -6, 0),
                                 Vector3(1, -2, 0), Vector3(2, -1, 0)},
                      BounceCase{"ellipsoid radii", floorAt(0), Vector3(2, 1, 2), Vector3(0, 5, 0),
                                 Vector3(0, -10, 0), Vector3(2, -2, 0), Vector3(2, 2, 0)},
                      BounceCase{"slow reflection reverses", floorAt(0), UNIT, Vector3(0, 5, 0),
                                 Vector3(0, -10, 0), Vector3(0.3f, -0.2f, 0), Vector3(-0.3f, 0.2f, 0)}));

// The sweep ends at height 4, far above the floor at -50. The mover still makes its full movement,
// and the velocity must come back exactly as it went in.
TEST_F(CollisionDetectionTest, BounceWithoutContactKeepsTheVelocity) {
    addTriangles({floorAt(-50)});
    root.update();
    CollisionPacket packet = packetFor(UNIT, Vector3(0, 5, 0), Vector3(0, -1, 0));
    Vector3 velocity(1, -2, 3);
    detector->collideAndBounce(&packet, &root, &velocity);
    EXPECT_FALSE(packet.foundCollision);
    expectNear(velocity, Vector3(1, -2, 3), 0);
    expectNear(packet.worldPosition, Vector3(0, 4, 0), 0);
}

TEST_F(CollisionDetectionTest, RadiusOfZeroOrLessLeavesEverythingInPlace) {
    addTriangles({floorAt(0)});
    root.update();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A zero or NaN component cannot be used to scale into ellipsoid space. NaN is listed because
    // it fails every ordered comparison, so a check for "less than or equal to zero" would let it
    // pass.
    const Vector3 radii[] = {Vector3(0, 1, 1), Vector3(1, -1, 1), Vector3(1, 1, -0.0f), Vector3(nan, 1, 1)};
    for (const Vector3& radius : radii) {
        for (int entry = 0; entry < 3; ++entry) {
            CollisionPacket packet = packetFor(radius, Vector3(0, 5, 0), Vector3(0, -10, 0));
            // Set beforehand so that the last check proves the flag is cleared, and not just left
            // at its starting value.
            packet.foundCollision = true;
            Vector3 velocity(1, -2, 0);
            if (entry == 0)
                detector->collideAndStop(&packet, &root);
            else if (entry == 1)
                detector->collideAndSlide(&packet, &root);
            else
                detector->collideAndBounce(&packet, &root, &velocity);
            expectNear(packet.worldPosition, Vector3(0, 5, 0), 0);
            expectNear(velocity, Vector3(1, -2, 0), 0);
            EXPECT_FALSE(packet.foundCollision);
        }
    }
}

// Triangles whose corners lie on one line within float rounding, as craters
// leave them between the faces they cut: all they have is the segment their
// edges cover, and a sweep that meets one stops one radius (plus the gap)
// from that segment, never in the air above it or inside it.
struct SliverCase {
    const char* what;
    Vector3 radius;
    Triangle corners;
    Vector3 start, velocity;
};
void PrintTo(const SliverCase& c, std::ostream* out) {
    *out << c.what;
}

namespace {
double distanceToSegment(const Vector3& point, const Vector3& from, const Vector3& to) {
    const double ex = double(to.x) - from.x, ey = double(to.y) - from.y, ez = double(to.z) - from.z;
    const double px = double(point.x) - from.x, py = double(point.y) - from.y, pz = double(point.z) - from.z;
    const double lengthSquared = ex * ex + ey * ey + ez * ez;
    // f is the point's projection along the segment, 0 at from and 1 at to. A segment of no length
    // would divide by zero, so it uses f = 0 and measures the distance to its one point.
    double f = lengthSquared > 0.0 ? (px * ex + py * ey + pz * ez) / lengthSquared : 0.0;
    // A projection beyond either end is clamped, which makes the distance one to the nearer end
    // and not to the endless line.
    f = std::min(1.0, std::max(0.0, f));
    return std::sqrt((px - f * ex) * (px - f * ex) + (py - f * ey) * (py - f * ey) +
                     (pz - f * ez) * (pz - f * ez));
}

// In ellipsoid space, where the mover is a unit sphere.
double distanceToOutline(const Vector3& point, const Triangle& corners, const Vector3& radius) {
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i)
        nearest = std::min(
            nearest, distanceToSegment(point / radius, corners[i] / radius, corners[(i + 1) % 3] / radius));
    return nearest;
}

bool isFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

class SliverContact : public CollisionDetectionTest, public ::testing::WithParamInterface<SliverCase> {};

TEST_P(SliverContact, StopsOneRadiusFromTheSegment) {
    const SliverCase& c = GetParam();
    addTriangles({c.corners});
    CollisionPacket packet = stop(c.radius, c.start, c.velocity);
    ASSERT_TRUE(packet.foundCollision) << c.what;
    // Checked before the distance is measured, so a NaN or infinity is reported as such and not as
    // a wrong distance.
    ASSERT_TRUE(isFinite(packet.worldPosition)) << c.what;
    ASSERT_TRUE(std::isfinite(packet.nearestDistance)) << c.what;
    const double distance = distanceToOutline(packet.worldPosition, c.corners, c.radius);
    EXPECT_GT(distance, 1.0 - 1e-4) << c.what << ": inside the segment";
    // The stop steps back along the approach. On a slanted contact that adds less than the full
    // gap to the distance, so this is an upper bound and not an equality; 1e-4 allows for
    // rounding.
    EXPECT_LT(distance, 1.0 + CollisionDetection::VERY_CLOSE_DISTANCE + 1e-4)
        << c.what << ": in the air above it";
}

// A sound floor the sweep meets first, just above the sliver, gives the stop it
// gives alone.
TEST_P(SliverContact, LeavesTheContactOfASoundTriangleAboveIt) {
    const SliverCase& c = GetParam();
    // The floor lies half a radius above the sliver's highest corner, so the sphere meets it
    // first, while the full displacement would still carry it on to the sliver.
    const float top = std::max({c.corners[0].y, c.corners[1].y, c.corners[2].y}) + 0.5f * c.radius.y;
    Triangle floor = floorAt(0);
    for (Vector3& corner : floor)
        corner = corner + Vector3(c.start.x, top, c.start.z);
    addTriangles({floor});
    // Swept before the sliver is added, this is the answer for the floor alone. The second sweep
    // has both in the scene and must match it exactly, because a farther contact may not disturb a
    // nearer one.
    const CollisionPacket expected = stop(c.radius, c.start, c.velocity);
    addTriangles({c.corners});
    const CollisionPacket packet = stop(c.radius, c.start, c.velocity);
    ASSERT_TRUE(packet.foundCollision) << c.what;
    EXPECT_EQ(packet.nearestDistance, expected.nearestDistance) << c.what;
    expectNear(packet.worldPosition, expected.worldPosition, 0);
}

// The corners keep all their float digits, because whether they count as lying on one line depends
// on the last bits; rounding them would turn a case into an ordinary triangle or an exact line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliverContact,
    ::testing::Values(
        // Two corners 4e-5 apart on a cratered piece of the game, radius 0.5: the
        // rounding noise of its normal stopped the drop 0.04 above the ground.
        SliverCase{"sliver a crater left",
                   Vector3(0.5f, 0.5f, 0.5f),
                   {Vector3(69.7940598f, 24.0396976f, 95.6606827f),
                    Vector3(74.816391f, 29.1582184f, 93.295372f),
                    Vector3(74.8164139f, 29.158247f, 93.2953415f)},
                   Vector3(73.9119339f, 33.1582184f, 93.8684235f),
                   Vector3(0, -20, 0)},
        SliverCase{"three collinear corners, once stopped in the air",
                   UNIT,
                   {Vector3(2.25f, 0.625f, 0.25f), Vector3(4.1500001f, 2.42499995f, -0.25f),
                    Vector3(7.13571405f, 5.25357103f, -1.03571427f)},
                   Vector3(3.45000005f, 8.25357056f, 0),
                   Vector3(0, -10, 0)},
        SliverCase{"three collinear corners, once sunk in",
                   UNIT,
                   {Vector3(3.25f, 1.75f, -3.25f), Vector3(2.04999995f, 3.54999995f, -3.75f),
                    Vector3(0.507142544f, 5.86428595f, -4.39285707f)},
                   Vector3(2.9000001f, 8.86428642f, -3.5f),
                   Vector3(0, -10, 0)},
        SliverCase{"two equal corners",
                   UNIT,
                   {Vector3(1, 0, 0), Vector3(1, 0, 0), Vector3(-1, 1, 0.5f)},
                   Vector3(0, 4, 0.75f),
                   Vector3(0, -10, 0)},
        SliverCase{"one corner three times",
                   UNIT,
                   {Vector3(0.5f, 0, 0.3f), Vector3(0.5f, 0, 0.3f), Vector3(0.5f, 0, 0.3f)},
                   Vector3(0.8f, 4, 0.3f),
                   Vector3(0, -10, 0)},
        SliverCase{"an edge one float step long",
                   Vector3(1, 2, 1),
                   {Vector3(-3, 0, 0), Vector3(5, 1, 2), Vector3(std::nextafter(5.0f, 6.0f), 1, 2)},
                   Vector3(1, 8, 1.5f),
                   Vector3(0, -20, 0)}));

// A displacement whose squared length no float holds: the contact could not be
// placed along it, so none is reported and the position stays a number.
TEST_F(CollisionDetectionTest, SweepTooLongForFloatsGivesNoPositionThatIsNotANumber) {
    addTriangles({floorAt(0)});
    // The square of 1e20 is 1e40, beyond the float maximum of about 3.4e38, so the squared length
    // becomes infinite. The end position itself, 5 - 1e20, is still a finite float.
    CollisionPacket packet = stop(UNIT, Vector3(0, 5, 0), Vector3(0, -1e20f, 0));
    EXPECT_FALSE(packet.foundCollision);
    EXPECT_TRUE(isFinite(packet.worldPosition));
}
