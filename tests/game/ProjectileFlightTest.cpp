// Projectile flight: gravity and the sweep step, the end tests (contact,
// lifetime, falling out), the explosion sequence with its crater, damage and
// sprite, the flight sounds, and the rocket's heading.
#include "support/CsgFixtures.h"
#include "support/TempDir.h"
#include "support/TestGame.h"

#include "core/BoundingBox.h"
#include "core/SceneNode.h"
#include "csg/csgObject.h"
#include "game/DynamiteProjectile.h"
#include "game/Explosion.h"
#include "game/Grenade.h"
#include "game/ParticleSystem.h"
#include "game/Rocket.h"
#include "game/ShotgunBullet.h"
#include "game/Team.h"
#include "game/Weapon.h"
#include "game/Wurm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const char* const MISSILE = "sound/sfx/Missile.wav";
const char* const FUSE = "sound/sfx/fuse.wav";

// Frames until the projectile has gone, at most limit; the frames run.
template <class T> int framesUntilGone(TestGame& world, int limit, uint32_t ms = 10) {
    // Counts from 1, so a result of 3 means the object was gone after the third frame. All objects
    // of type T in the scene are looked at, not one particular instance.
    for (int i = 1; i <= limit; ++i) {
        world.frame(ms);
        if (world.inScene<T>().empty())
            return i;
    }
    // Still there after the last permitted frame; callers test for a result above 0 to tell this
    // from success.
    return -1;
}

} // namespace

TEST(ProjectileFlightTest, RocketFallsUnderGravityStepByStep) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    Weapon weapon(nullptr);
    Rocket* rocket = new Rocket(Vector3(0, 100, 0), Vector3(10, 0, 5), &weapon);
    ASSERT_EQ(1u, world.inScene<Rocket>().size());
    ASSERT_EQ(1u, world.inScene<ParticleSystem>().size());
    // The subtraction is unsigned, so an empty root wraps to a huge number and fails as well; one
    // or two children pass.
    EXPECT_LT(world.root()->children.size() - 1, 2u) << "the trail goes in before its rocket";
    world.frames(10, 20);
    ASSERT_EQ(1u, world.inScene<Rocket>().size());
    EXPECT_NEAR(10.0f, rocket->velocity.x, 1e-4);
    // Gravity is 10 units per second squared: ten steps of 0.02 s add 0.2 each, giving -2.
    EXPECT_NEAR(-2.0f, rocket->velocity.y, 1e-4);
    EXPECT_NEAR(5.0f, rocket->velocity.z, 1e-4);
    Vector3 p = rocket->getPosition();
    EXPECT_NEAR(2.0f, p.x, 1e-3);
    // Velocity is updated before the move, so the steps fall 1, 2, ... 10 times 0.2 * 0.02, and
    // the sum 55 gives a drop of 0.22. Moving first would sum to 45 and drop 0.18, which the
    // tolerance tells apart.
    EXPECT_NEAR(100.0f - 0.02f * 0.2f * 55.0f, p.y, 1e-3);
    EXPECT_NEAR(1.0f, p.z, 1e-3);
    // Headed along the velocity before the last step's gravity.
    Vector3 heading(rocket->rotationMatrix.m[4], rocket->rotationMatrix.m[5], rocket->rotationMatrix.m[6]);
    // The model's y axis, the second matrix column, points along the flight. After nine steps the
    // vertical speed is -1.8; the tenth brings it to -2 after the heading has been taken.
    Vector3 expected(10, -1.8f, 5);
    expected.normalize();
    EXPECT_NEAR(expected.x, heading.x, 1e-5);
    EXPECT_NEAR(expected.y, heading.y, 1e-5);
    EXPECT_NEAR(expected.z, heading.z, 1e-5);
    EXPECT_EQ(0u, weapon.projectilesFinished);
    EXPECT_TRUE(world.sound().isPlaying(MISSILE));
    EXPECT_TRUE(world.sound().isLooped(MISSILE));
    EXPECT_EQ(1, world.sound().channelOf(MISSILE));
}

TEST(ProjectileFlightTest, RocketExplodesInTheAirOnceOlderThanFiveSeconds) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    Weapon weapon(nullptr);
    new Rocket(Vector3(0, 1000, 0), Vector3(1, 0, 0), &weapon);
    world.frames(50, 100);
    ASSERT_EQ(1u, world.inScene<Rocket>().size()) << "5000 ms is not more than 5000";
    // The rocket still moves in the frame that ends it. The fall is 0.1 * 1326 = 132.6, so the
    // explosion stands at 867.4; ending before the move would leave it at 872.5.
    world.frame(100);
    EXPECT_TRUE(world.inScene<Rocket>().empty());
    ASSERT_EQ(1u, world.inScene<Explosion>().size());
    // 51 steps of 100 ms, each adding its gravity before it moves.
    EXPECT_NEAR(1000.0f - 10 * 0.1f * 0.1f * (51 * 52 / 2), world.inScene<Explosion>()[0]->position.y, 0.05f);
    EXPECT_EQ(1u, weapon.projectilesFinished);
    EXPECT_EQ(0u, weapon.projectilesInFlight());
    EXPECT_FALSE(world.sound().isPlaying(MISSILE));
}

TEST(ProjectileFlightTest, RocketBelowMinusFiveVanishesWithoutExploding) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    // The ground's top at -12 is low enough not to be hit first, yet within reach of a rocket
    // crater: radius 9.95 around y -6 would go down to about -16. An unchanged description
    // therefore shows that nothing was cut.
    csgObject* ground = world.addSlab(-40, -40, 40, 40, -12);
    Team* team = world.addTeam("red", 1);
    Wurm* wurm = team->getCurrentWurm();
    ASSERT_NE(nullptr, wurm);
    world.place(wurm, Vector3(3, -6, 0));
    std::string before = describeExactly(*ground);
    Weapon weapon(nullptr);
    new Rocket(Vector3(0, -4, 0), Vector3(0, -200, 0), &weapon);
    // One 10 ms step at about -200 takes the rocket from -4 to about -6, past the limit of -5, so
    // it goes in the very first frame.
    EXPECT_EQ(1, framesUntilGone<Rocket>(world, 1));
    EXPECT_TRUE(world.inScene<Explosion>().empty());
    EXPECT_EQ(before, describeExactly(*ground));
    // The worm stands about 3 units from where the rocket ends; full health and no jump show that
    // it was neither hurt nor thrown.
    EXPECT_EQ(100.0f, wurm->getHealth());
    EXPECT_FALSE(wurm->jumping);
    EXPECT_EQ(1u, weapon.projectilesFinished);
    EXPECT_FALSE(world.sound().isPlaying(MISSILE));
    EXPECT_EQ(0, world.sound().count(SoundCall::PLAY, "sound/sfx/Explosion1.wav"));
}

TEST(ProjectileFlightTest, RocketOnASlabCutsACraterThatTheGroundSweepFinds) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    world.addSlab(-30, -30, 30, 30, 0);
    csgObject* far = world.addSlab(200, 200, 240, 240, 0);
    std::string farBefore = describeExactly(*far);
    float groundBefore = world.groundAt(0, 0);
    // No weapon is passed: a projectile has to cope with a null owner and then has nobody to
    // report its end to. At roughly one unit per frame, the 100 frames allowed below are ample for
    // the 20 units of height.
    new Rocket(Vector3(0, 20, 0), Vector3(0, -100, 0.5f), nullptr);
    ASSERT_GT(framesUntilGone<Rocket>(world, 100), 0);
    ASSERT_EQ(1u, world.inScene<Explosion>().size());
    EXPECT_NEAR(1.0f, world.inScene<Explosion>()[0]->position.y, 0.1f) << "stopped on the ground";
    world.frame();
    EXPECT_NEAR(groundBefore, 0.0f, 0.1f);
    // The crater sphere of radius 9.95 sits around the stop point one unit up.
    EXPECT_LT(world.groundAt(0, 0), -8.0f);
    // About 21 units from the impact, well outside the crater, so the surface must still be at its
    // old height.
    EXPECT_NEAR(0.0f, world.groundAt(15, 15), 0.1f);
    EXPECT_EQ(farBefore, describeExactly(*far));
}

TEST(ProjectileFlightTest, APieceWhoseBoxOnlyTouchesTheBlastBoxIsCut) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    // A crater wider than the blast box shows which pieces were handed to it.
    TempDir dir;
    std::string wide = writeCsg(dir.path(), "wide", csgSphereText(Vector3d(0, 0, 0), 15, 6));
    // This slab starts exactly at the box's face x = 10, and the other ends 0.01 short of the
    // opposite face. The cutting sphere of radius 15 would reach both, so the box test alone
    // decides which is changed, and a shared face counts as overlap.
    csgObject* touching = world.addSlab(10, -5, 20, 5, 0);
    csgObject* apart = world.addSlab(-20.01f, -5, -10.01f, 5, 0);
    std::string touchingBefore = describeExactly(*touching);
    std::string apartBefore = describeExactly(*apart);
    // A motionless shell serves just to call cutTerrain() directly; no frame runs, so flight and
    // contact play no part.
    ShotgunBullet* bullet = new ShotgunBullet(Vector3(0, 0, 0), Vector3(0, 0, 0), nullptr);
    BoundingBox box;
    box.set(Vector3(-10, -10, -10), Vector3(10, 10, 10));
    bullet->cutTerrain(wide, &box, Vector3(0, 0, 0), world.root());
    EXPECT_NE(touchingBefore, describeExactly(*touching));
    EXPECT_EQ(apartBefore, describeExactly(*apart));
}

TEST(ProjectileFlightTest, ShellFliesStraightAndEndsAfterASecondOrOnContact) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    Weapon weapon(nullptr);
    ShotgunBullet* shell = new ShotgunBullet(Vector3(0, -20, 0), Vector3(1000, 0, 0), &weapon);
    world.frames(5);
    // At 1000 units per second a 10 ms frame covers 10 units, hence 50 after five.
    EXPECT_NEAR(50.0f, shell->getPosition().x, 1e-3);
    // Exact comparison works because y is never altered. A rocket at -20 would already have been
    // removed for being below -5.
    EXPECT_EQ(-20.0f, shell->getPosition().y) << "no gravity, and no falling out";
    EXPECT_EQ(Vector3(1000, 0, 0), shell->velocity);
    // Brings the age to 100 * 10 = 1000 ms, the last moment at which the shell still exists; the
    // next frame ends it.
    world.frames(95);
    ASSERT_EQ(1u, world.inScene<ShotgunBullet>().size()) << "1000 ms is not more than 1000";
    world.frame();
    EXPECT_TRUE(world.inScene<ShotgunBullet>().empty());
    EXPECT_TRUE(world.inScene<Explosion>().empty()) << "a shell shows no sprite";
    EXPECT_EQ(1u, weapon.projectilesFinished);

    world.addSlab(30, -10, 50, 10, 0);
    // Flying one unit below the slab's top, the shell meets its side: x goes 10, 20, 30, which is
    // why three frames are expected.
    new ShotgunBullet(Vector3(0, -1, 0), Vector3(1000, 0, 0), nullptr);
    EXPECT_EQ(3, framesUntilGone<ShotgunBullet>(world, 10)) << "stops at the slab's side at x 30";
    EXPECT_LT(world.groundAt(31, 0), -1.0f) << "and cuts a small crater there";
}

TEST(ProjectileFlightTest, DynamiteRestsOnTheGroundAndBlowsAfterItsFuse) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    world.addSlab(-30, -30, 30, 30, 0);
    Weapon weapon(nullptr);
    DynamiteProjectile* charge = new DynamiteProjectile(Vector3(0, 10, 0), Vector3(0, 0, 0), &weapon);
    EXPECT_TRUE(world.sound().isPlaying(FUSE));
    EXPECT_TRUE(world.sound().isLooped(FUSE));
    EXPECT_EQ(1, world.sound().channelOf(FUSE));
    // 250 * 20 = 5000 ms, the fuse's last surviving moment; one millisecond more sets it off.
    world.frames(250, 20);
    ASSERT_EQ(1u, world.inScene<DynamiteProjectile>().size()) << "contact does not set it off";
    EXPECT_NEAR(1.0f, charge->getPosition().y, 0.1f);
    // Contact holds the position but gravity keeps adding to the velocity, which nears -50 after
    // five seconds. Code that reads the velocity of a resting charge can't take it as a sign of
    // movement.
    EXPECT_LT(charge->velocity.y, -40.0f) << "the speed is never reset on the ground";
    world.frame(1);
    EXPECT_TRUE(world.inScene<DynamiteProjectile>().empty());
    EXPECT_EQ(1u, world.inScene<Explosion>().size());
    EXPECT_FALSE(world.sound().isPlaying(FUSE));
    EXPECT_EQ(1u, weapon.projectilesFinished);
    world.frame();
    // Lower than a rocket could dig: from the same resting height of 1, radius 9.95 reaches about
    // -8.95.
    EXPECT_LT(world.groundAt(0, 0), -12.0f) << "the dynamite's crater is the wider one";
}

TEST(ProjectileFlightTest, RocketHeadingAlongItsDirection) {
    struct Heading {
        Vector3 direction;
        Vector3 x, y, z;
    };
    // The y axis is the normalised direction and x is its cross product with world up: (0,0,1)
    // gives (-1,0,0). The z axis is direction cross x, so x cross y is minus z and the basis is
    // left-handed. A vertical direction is parallel to up, which makes x and z zero; a zero
    // direction stays zero and must not produce NaN.
    const Heading headings[] = {
        {{0, 0, 5}, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{2, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
        // Vertical and zero: the model collapses.
        {{0, -3, 0}, {0, 0, 0}, {0, -1, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Heading& h : headings) {
        Matrix m = Rocket::orientAlong(h.direction);
        const Vector3* axes[3] = {&h.x, &h.y, &h.z};
        for (int c = 0; c < 3; ++c) {
            // Axes are stored as columns, so axis c occupies elements 4c to 4c + 2, and element 4c
            // + 3 stays 0.
            EXPECT_NEAR(axes[c]->x, m.m[4 * c], 1e-6);
            EXPECT_NEAR(axes[c]->y, m.m[4 * c + 1], 1e-6);
            EXPECT_NEAR(axes[c]->z, m.m[4 * c + 2], 1e-6);
            EXPECT_EQ(0.0f, m.m[4 * c + 3]);
        }
        EXPECT_EQ(Vector3(0, 0, 0), m.getTranslation());
        EXPECT_EQ(1.0f, m.m[15]);
    }
}

TEST(ProjectileFlightTest, GrenadeBouncesAndOnlyCutsWhenItsTimeIsUp) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    world.addSlab(-50, -50, 50, 50, 0);
    Weapon weapon(nullptr);
    Grenade* grenade = new Grenade(Vector3(0, 3, 0), Vector3(2, -20, 0), &weapon);
    ASSERT_NE(nullptr, grenade->model);
    // The grenade has no model of its own name here; it is drawn with the one called "Rocket".
    EXPECT_EQ("Rocket", grenade->model->getName());
    bool bounced = false;
    // Stops at the first upward speed. Falling 2 units at about 0.2 per frame takes some ten
    // frames, so 50 leave plenty of room.
    for (int i = 0; i < 50 && !bounced; ++i) {
        world.frame();
        bounced = grenade->velocity.y > 0.0f;
    }
    EXPECT_TRUE(bounced);
    // Bouncing keeps the centre about one unit above the surface, the same distance at which the
    // rocket and the dynamite stop.
    EXPECT_GT(grenade->getPosition().y, 0.9f);
    ASSERT_EQ(1u, world.inScene<Grenade>().size());
    // Up to 6 seconds in 100 ms frames. The grenade has to end by itself in that time, after
    // surviving its contact with the ground, and it leaves neither an explosion sprite nor the
    // explosion sound.
    ASSERT_GT(framesUntilGone<Grenade>(world, 60, 100), 0);
    EXPECT_TRUE(world.inScene<Explosion>().empty());
    EXPECT_EQ(1u, weapon.projectilesFinished);
    EXPECT_EQ(0, world.sound().count(SoundCall::PLAY, "sound/sfx/Explosion1.wav"));
}
