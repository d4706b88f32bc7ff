/*
 * Drives a single creature over flat ground with simulated keys and mouse, and compares its path,
 * facing, sounds, cameras and label with worked-out numbers. Each test sets input through the
 * TestGame, runs frames of 10 ms, and then reads the creature. Input is seen only when a frame
 * runs, and a key stays down until it is released, so a key left held carries on into the next
 * step. Most distances are speeds times frame counts: 100 frames are one second.
 */
#include "support/TestGame.h"

#include "collision/CollisionPacket.h"
#include "core/Matrix.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "game/Wurm.h"
#include "platform/Win32Api.h"
#include "render/BillboardText.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One creature on a wide flat slab whose top is at height 0.
class WurmOnFlatGround : public ::testing::Test {
protected:
    WurmOnFlatGround()
        : world(GameDataSet()
                    .solid("slab", gameBoxSolid(-500, -10, -500, 500, 0, 500))
                    .level("flat", {{"slab"}})
                    .levelList({"flat"})
                    .teamList({{"Solo", 1}})
                    .team("Solo", {"Herbert"})) {
        // Seeded before the level is loaded, so that whatever loading draws at random is the same
        // in every run.
        crtSrand(1);
        world.load("flat");
        wurm = world.activeWurm();
        world.frames(5); // settle on the ground
    }

    // Height is left out, so the same measure serves for walking and for flight.
    float horizontalDistanceAfter(int frames) {
        Vector3 start = wurm->getPosition();
        world.frames(frames);
        Vector3 d = wurm->getPosition() - start;
        d.y = 0.0f;
        return d.length();
    }

    TestGame world;
    Wurm* wurm = nullptr;
};

} // namespace

TEST_F(WurmOnFlatGround, JumpPeaksNearTenUnitsAndLandsAfterAboutTwoSeconds) {
    ASSERT_NE(wurm, nullptr);
    float ground = wurm->getPosition().y;
    EXPECT_NEAR(ground, 5.0f, 0.05f); // the body centre, one radius above the top
    world.key("Space", true);
    world.frame();
    world.key("Space", false);
    ASSERT_TRUE(wurm->jumping);

    float peak = ground;
    int airborne = 0;
    // The bound of 1000 frames, ten seconds, ends the loop if the creature never lands.
    while (wurm->jumping && airborne < 1000) {
        world.frame();
        peak = std::fmax(peak, wurm->getPosition().y);
        ++airborne;
    }
    // A rise of 10 in a flight of 2 seconds fits a net start speed of 20 and a pull of 20 per
    // second: 20 x 20 / (2 x 20) = 10 and 2 x 20 / 20 = 2.
    EXPECT_NEAR(peak - ground, 10.0f, 0.3f);
    EXPECT_NEAR(airborne * 0.01f, 2.0f, 0.05f);
    EXPECT_NEAR(wurm->getPosition().y, ground, 0.05f);
    EXPECT_EQ(wurm->jumpVelocity, Vector3());
}

TEST_F(WurmOnFlatGround, BlastPushKeepsItsSidewaysPartUntilTheGroundStopsIt) {
    // What area damage writes into a creature it throws.
    Vector3 start = wurm->getPosition();
    // The whole flight covers 60 units, so it is aimed at x = 0, away from the slab's nearer edge.
    float towardsMiddle = start.x > 0.0f ? -1.0f : 1.0f; // stay over the slab
    wurm->jumping = true;
    wurm->jumpVelocity = Vector3(30.0f * towardsMiddle, 40.0f, 0.0f);
    world.frames(100); // one second: at the top of the arc
    // The sideways 30 is not damped in the air: 30 units after one second, 60 after two.
    EXPECT_NEAR((wurm->getPosition().x - start.x) * towardsMiddle, 30.0f, 0.5f);
    EXPECT_NEAR(wurm->getPosition().y - start.y, 10.0f, 0.3f);
    while (wurm->jumping)
        world.frame();
    EXPECT_NEAR((wurm->getPosition().x - start.x) * towardsMiddle, 60.0f, 1.0f);
    EXPECT_EQ(wurm->jumpVelocity, Vector3());
    Vector3 landed = wurm->getPosition();
    world.frames(10);
    // Compared exactly, since a creature that has landed must not slide on.
    EXPECT_EQ(wurm->getPosition().x, landed.x);
}

TEST_F(WurmOnFlatGround, WalksFifteenUnitsPerSecondOnTheGroundAndFiveInTheAir) {
    world.key("W", true);
    // Left out of the measurement, so that the 100 frames counted are all spent walking.
    world.frame(); // starts the walk
    EXPECT_NEAR(horizontalDistanceAfter(100), 15.0f, 0.2f);

    // W is still held, so the creature keeps walking through the jump.
    world.key("Space", true);
    world.frame();
    world.key("Space", false);
    ASSERT_TRUE(wurm->jumping);
    // The second measured lies within the two-second flight, so no step on the ground is mixed in.
    EXPECT_NEAR(horizontalDistanceAfter(100), 5.0f, 0.1f);
    world.key("W", false);
}

TEST_F(WurmOnFlatGround, EachWalkKeyMovesAndFacesItsOwnWay) {
    struct Case {
        std::vector<std::string> keys;
        Vector3 direction; // of travel with yaw 0: look is +z, the side +x
        float facing;
    };
    const Case cases[] = {
        {{"W"}, {0, 0, 1}, 0.0f},
        {{"S"}, {0, 0, -1}, 3.1415f},
        {{"A"}, {1, 0, 0}, 1.56f},
        {{"D"}, {-1, 0, 0}, -1.56f},
        {{"W", "A"}, {0.7071f, 0, 0.7071f}, 1.56f}, // diagonal, A's facing wins
        {{"W", "S"}, {0, 0, 0}, 3.1415f},           // cancel out, S's facing wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        for (const std::string& k : c.keys)
            world.key(k, true);
        Vector3 start = wurm->getPosition();
        world.frames(50);
        for (const std::string& k : c.keys)
            world.key(k, false);
        Vector3 travel = wurm->getPosition() - start;
        travel.y = 0.0f;
        // Half a second at 15 units per second is 7.5. Diagonal walking is no faster: W with A
        // covers about 5.3 on each axis, not 7.5. The tolerance of 0.15 is one frame of walking.
        EXPECT_NEAR(travel.x, c.direction.x * 7.5f, 0.15f);
        EXPECT_NEAR(travel.z, c.direction.z * 7.5f, 0.15f);
        Matrix expected;
        // The facing turns the body only. Yaw stays 0, so the directions in the table hold for
        // every case.
        expected.setRotationY(c.facing);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(wurm->rotationMatrix.m[i], expected.m[i], 1e-5f) << i;
        // A frame with the keys up lets the walk end before the next case begins.
        world.frame();
    }
}

TEST_F(WurmOnFlatGround, WalkSoundLoopsWhileMovingAndTheJumpReplacesIt) {
    const char* walk = "sound/sfx/Walk.wav";
    const char* spring = "sound/sfx/WORMSPRING.wav";
    world.dir().write(walk, "RIFF");
    world.dir().write(spring, "RIFF");
    world.key("W", true);
    world.frame();
    EXPECT_TRUE(world.sound().isPlaying(walk));
    EXPECT_EQ(world.sound().channelOf(walk), 3);
    EXPECT_TRUE(world.sound().isLooped(walk));
    world.frames(3);
    EXPECT_EQ(world.sound().count(SoundCall::PLAY, walk), 1); // started once, not every frame

    world.key("Space", true);
    world.frame();
    world.key("Space", false);
    EXPECT_FALSE(world.sound().isPlaying(walk));
    // Walking and jumping share channel 3, so starting the jump sound ends the loop.
    EXPECT_EQ(world.sound().channelOf(spring), 3);
    EXPECT_FALSE(world.sound().isLooped(spring));

    while (wurm->jumping)
        world.frame();
    // The walk sound starts again in a frame after the landing.
    world.frame();
    EXPECT_TRUE(world.sound().isPlaying(walk)); // landed still walking
    world.key("W", false);
    world.frame();
    EXPECT_FALSE(world.sound().isPlaying(walk));
}

TEST_F(WurmOnFlatGround, MouseTurnsTheViewOneFrameLaterAndPitchStopsAtOnePointFive) {
    world.mouse(10, 0);
    world.frame();
    EXPECT_FLOAT_EQ(wurm->getYaw(), 0.0f); // published at the end of the frame
    world.frame();
    // Each mouse count turns the view by 0.005 radians: 10 x 0.005 = 0.05.
    EXPECT_FLOAT_EQ(wurm->getYaw(), 0.05f);
    EXPECT_NEAR(wurm->lookDirection.x, -std::sin(0.05f), 1e-5f);
    EXPECT_NEAR(wurm->lookDirection.z, std::cos(0.05f), 1e-5f);

    world.mouse(0, 2000);
    world.frames(2);
    // 2000 counts would be 10 radians. The stop at 1.5 lies just short of a right angle, about
    // 1.571, so the look direction never becomes vertical.
    EXPECT_FLOAT_EQ(wurm->getPitch(), 1.5f);
    EXPECT_NEAR(wurm->lookDirection.y, std::sin(1.5f), 1e-5f);
    // -4000 counts are -20 radians, enough to go from the upper stop past the lower one.
    world.mouse(0, -4000);
    world.frames(2);
    EXPECT_FLOAT_EQ(wurm->getPitch(), -1.5f);

    // Yaw is never wrapped.
    for (int i = 0; i < 10; ++i) {
        // 200 counts are one radian, so ten rounds add 10, well over a full turn of about 6.28.
        world.mouse(200, 0);
        world.frame();
    }
    // The last movement needs this extra frame to reach the yaw.
    world.frame();
    EXPECT_NEAR(wurm->getYaw(), 0.05f + 10.0f, 1e-4f);
}

TEST_F(WurmOnFlatGround, QAndEChooseTheViewWhileHeld) {
    struct Case {
        std::vector<std::string> keys;
        Camera* Wurm::*camera;
    };
    // Q wins when both keys are held, and the last row checks that the view falls back to the
    // follow camera after release.
    const Case cases[] = {
        {{}, &Wurm::followCamera},      {{"Q"}, &Wurm::firstPersonCamera},
        {{"E"}, &Wurm::overheadCamera}, {{"Q", "E"}, &Wurm::firstPersonCamera},
        {{}, &Wurm::followCamera},
    };
    for (const Case& c : cases) {
        for (const std::string& k : c.keys)
            world.key(k, true);
        world.frame();
        EXPECT_EQ(g_moduleManager->getCamera(), wurm->*(c.camera)) << c.keys.size();
        for (const std::string& k : c.keys)
            world.key(k, false);
    }
    // The overhead view stands 70 above the creature and looks along the aim.
    world.key("E", true);
    world.frame();
    world.key("E", false);
    // The position is relative to the creature, so it is (0, 70, 0) wherever the creature stands.
    EXPECT_EQ(wurm->overheadCamera->getPosition(), Vector3(0, 70, 0));
    EXPECT_EQ(wurm->overheadCamera->getDirection(), wurm->lookDirection);
}

TEST_F(WurmOnFlatGround, FollowCameraBacksOffAlongTheAimAndLabelShowsNameAndHealth) {
    world.frame();
    // Looking level along +z: the camera sits 45 behind and looks at the body.
    Vector3 offset = wurm->followCamera->getPosition();
    EXPECT_NEAR(offset.z, -45.0f, 0.01f);
    EXPECT_NEAR(offset.y, 0.0f, 0.01f);
    Vector3 look = wurm->followCamera->getDirection();
    // The direction is the whole way from the camera to the body, 45 long, and not a unit vector.
    EXPECT_NEAR(look.z, 45.0f, 0.01f);

    // Aiming upwards puts the view below and behind; its sweep stops above the ground.
    world.mouse(0, 100); // pitch 0.5
    world.frames(2);
    // The camera's position is an offset, so the creature's position is added to get the height
    // above the slab.
    Vector3 eye = wurm->getPosition() + wurm->followCamera->getPosition();
    // Unhindered, 45 units at pitch 0.5 would put the eye about 21.6 below the body, at a height
    // near -16.6 inside the slab. The sweep therefore has to shorten the distance.
    EXPECT_NEAR(eye.y, 1.0f, 0.05f); // the view's unit sphere rests on the ground
    EXPECT_LT(wurm->followCamera->getPosition().length(), 45.0f);

    EXPECT_EQ(wurm->getLabel()->getText(), "Herbert 100");
    EXPECT_EQ(wurm->getLabel()->getPosition(), Vector3(0, 10, 0));
    EXPECT_FLOAT_EQ(wurm->getLabel()->getColor()[0], 1.0f);
}
