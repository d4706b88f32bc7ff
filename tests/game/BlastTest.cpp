// Area damage: fall-off with distance, the push that does not fall off, the
// walk of the whole tree, and a rocket hitting a creature in a running game.
#include "support/TestGame.h"

#include "core/SceneNode.h"
#include "game/Blast.h"
#include "game/Rocket.h"
#include "game/Team.h"
#include "game/Wurm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Sets creatures at known offsets from a blast, applies it to a scene tree and checks the health
// left and the jump velocity given. A table of cases drives the first test; the others cover a
// creature already jumping, a position that is not a number, and a rocket in flight. That last one
// lays the ground and adds a team before starting the turns, then places the target and runs
// frames until the rocket is gone.
struct BlastCase {
    const char* what;
    float damage;
    float radius;
    Vector3 offset; // of the creature from the centre
    float health;   // afterwards, from 100
    // True up to and including the radius, where the damage has already reached zero.
    bool pushed;
    Vector3 push;
};

// Health lost is damage * (1 - distance / radius): at 5 of 10, 80 * 0.5 = 40 leaves 60. The push
// is damage / radius times 200 sideways and 60 upwards, here 1600 and 480. Its sideways direction
// ignores height, so {3, 4, 0} gets the full 1600 along x and a creature straight below gets none.
const BlastCase BLAST_CASES[] = {
    {"rocket at 5", 80, 10, {3, 4, 0}, 60, true, {1600, 480, 0}},
    {"rocket at the radius", 80, 10, {10, 0, 0}, 100, true, {1600, 480, 0}},
    {"rocket just outside", 80, 10, {10.001f, 0, 0}, 100, false, {0, 0, 0}},
    {"rocket at the centre", 80, 10, {0, 0, 0}, 20, true, {0, 480, 0}},
    {"rocket straight below", 80, 10, {0, -6, 0}, 68, true, {0, 480, 0}},
    {"dynamite half way", 90, 15, {0, 0, 7.5f}, 55, true, {0, 360, 1200}},
    {"dynamite at the radius, slanted", 90, 15, {9, 0, 12}, 100, true, {720, 360, 960}},
    {"shotgun half way", 50, 3.5f, {0, 0, -1.75f}, 75, true, {0, 50 / 3.5f * 60, -50 / 3.5f * 200}},
    {"shotgun just outside", 50, 3.5f, {0, 3.6f, 0}, 100, false, {0, 0, 0}},
};

void expectNear(const Vector3& expected, const Vector3& actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 0.01f) << what;
    EXPECT_NEAR(expected.y, actual.y, 0.01f) << what;
    EXPECT_NEAR(expected.z, actual.z, 0.01f) << what;
}

} // namespace

TEST(BlastTest, DamageFallsOffButThePushDoesNot) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    const Vector3 centre(10, 5, -3);
    for (const BlastCase& c : BLAST_CASES) {
        // Nested under a plain node: the walk reaches every depth and leaves
        // what cannot take damage alone.
        SceneNode group("group");
        Wurm* wurm = new Wurm("target", nullptr);
        group.addChild(wurm);
        wurm->worldMatrix.setTranslation(centre.x + c.offset.x, centre.y + c.offset.y, centre.z + c.offset.z);
        Blast(centre, c.damage, c.radius).apply(&group);
        EXPECT_NEAR(c.health, wurm->getHealth(), 0.001f) << c.what;
        EXPECT_EQ(c.pushed, wurm->jumping) << c.what;
        expectNear(c.push, wurm->jumpVelocity, c.what);
        EXPECT_EQ(100.0f, group.getHealth()) << c.what;
    }
}

TEST(BlastTest, PushReplacesAJumpAndHealthStopsAtZero) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    std::unique_ptr<Wurm> wurm(new Wurm("jumper", nullptr));
    wurm->jumping = true;
    wurm->jumpVelocity = Vector3(-300, 40, 7);
    wurm->worldMatrix.setTranslation(0, 0, -2);
    Blast(Vector3(0, 0, 0), 80, 10).apply(wurm.get());
    // Adding the push to the old jump would give (-300, 520, -1593) instead.
    expectNear(Vector3(0, 480, -1600), wurm->jumpVelocity, "pushed while jumping");
    // At distance 2 the first blast took 64 and left 36; this one would take 400.
    Blast(Vector3(0, 0, 0), 500, 10).apply(wurm.get());
    EXPECT_EQ(0.0f, wurm->getHealth());
}

TEST(BlastTest, NotANumberDistanceMisses) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    std::unique_ptr<Wurm> wurm(new Wurm("lost", nullptr));
    // Ordered comparisons with NaN are false, so a check for distance > radius alone would not
    // rule this creature out.
    wurm->worldMatrix.setTranslation(std::nanf(""), 0, 0);
    Blast(Vector3(0, 0, 0), 80, 10).apply(wurm.get());
    EXPECT_EQ(100.0f, wurm->getHealth());
    EXPECT_FALSE(wurm->jumping);
}

TEST(BlastTest, RocketHitsACreatureWhichTakesDamageAndFliesAway) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    world.addSlab(-40, -40, 40, 40, 0);
    Team* team = world.addTeam("red", 1);
    world.startTurns();
    Wurm* target = team->getCurrentWurm();
    ASSERT_NE(nullptr, target);
    world.place(target, Vector3(0, 6, 0));
    Vector3 before = target->getPosition();
    // Level with the body centre, coming in from +x.
    new Rocket(before + Vector3(8, 0, 0), Vector3(-200, 0, 0), nullptr);
    for (int i = 0; i < 10 && !world.inScene<Rocket>().empty(); ++i)
        world.frame();
    ASSERT_TRUE(world.inScene<Rocket>().empty());
    EXPECT_LT(target->getHealth(), 100.0f);
    // A blast of 80 leaves exactly 20 only at its very centre.
    EXPECT_GT(target->getHealth(), 20.0f);
    world.frames(10);
    EXPECT_LT(target->getPosition().x, before.x - 1.0f) << "pushed away from the blast on the +x side";
}
