// The five weapons in a small running game: charge and release, shot spacing,
// the drop, the teleport and the air strike; the Hud they fill, the sounds on
// their channels, and the end of the turn with the ammunition count.
#include "support/TestGame.h"

#include "collision/CollisionPacket.h"
#include "core/ModuleManager.h"
#include "game/Airstrike.h"
#include "game/Bazooka.h"
#include "game/Beam.h"
#include "game/Dynamite.h"
#include "game/DynamiteProjectile.h"
#include "game/Hud.h"
#include "game/Rocket.h"
#include "game/Shotgun.h"
#include "game/ShotgunBullet.h"
#include "game/Team.h"
#include "game/Wurm.h"
#include "platform/Win32Api.h"
#include "render/Camera.h"
#include "render/MS3DModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Two teams of one creature on a wide slab; B plays first and holds the
// weapon of the given slot, standing at (0, 6, 0) and looking along +z.
class WeaponTurn : public ::testing::Test {
protected:
    // startDuel fills both team pointers and returns the creature whose turn it is. A fatal
    // failure here keeps the test body from running, so the tests use the three pointers without
    // checking them again.
    void SetUp() override {
        ASSERT_TRUE(world.ok());
        holder = world.startDuel(&teamA, &teamB);
        ASSERT_TRUE(holder && holder->isActive());
    }

    // A frame runs between the hand-over and the return, so a press made by the test falls in a
    // later frame than the one in which the weapon was given.
    Weapon* take(int slot) {
        Weapon* weapon = world.slotWeapon(teamB, slot);
        world.giveWeapon(holder, weapon);
        world.frame();
        return weapon;
    }

    // A camera of our own, registered until the creature's update registers
    // its own: the first weapon update of the next frame aims from it.
    void aimFrom(Vector3 eye, Vector3 direction) {
        // The module manager gets only a raw pointer, so the fixture has to own the camera for as
        // long as frames may still use it. Later calls move the same camera.
        if (!camera)
            camera = std::make_unique<Camera>();
        // The eye goes straight into the world matrix, because this camera is not linked into the
        // scene here and no parent works the matrix out for it.
        camera->worldMatrix.setTranslation(eye.x, eye.y, eye.z);
        camera->direction = direction;
        g_moduleManager->setCamera(camera.get());
    }

    // Each entry is file@channel in the order of the calls. Tests compare the whole list, so an
    // extra sound, another order or another channel fails as well.
    std::vector<std::string> playedFiles() {
        std::vector<std::string> files;
        for (const SoundCall& call : world.sound().callsOf(SoundCall::PLAY))
            files.push_back(call.file + "@" + std::to_string(call.channel));
        return files;
    }

    // Frames until the weapon's end-of-turn wait runs; the tick it began.
    uint32_t runUntilTurnEnding(Weapon* weapon, int limit = 2000) {
        // 2000 frames of 10 ms are 20 seconds. The bound turns a wait that never begins into a
        // failed check instead of an endless loop.
        for (int i = 0; i < limit && !weapon->turnEnding; ++i)
            world.frame();
        EXPECT_TRUE(weapon->turnEnding);
        return weapon->turnEndStart;
    }

    // The turn must last while the wait is 2000 ms old and pass in the next frame. With waitStart
    // 3000 the loop stops at tick 5000, the holder still has the weapon, and the frame at 5010
    // hands over. The wait must have begun on a frame's tick, or the equality after the loop
    // fails.
    void expectTurnPassesAfterTwoSeconds(Weapon* weapon, uint32_t waitStart) {
        // tick + 10 is the tick the next frame would have, so the loop never steps over the limit.
        while (world.tick() + 10 <= waitStart + 2000) {
            world.frame();
            ASSERT_TRUE(holder->isActive()) << "passed at " << world.tick() - waitStart;
        }
        EXPECT_EQ(waitStart + 2000, world.tick());
        EXPECT_EQ(weapon, holder->currentWeapon);
        world.frame();
        EXPECT_FALSE(holder->isActive());
        EXPECT_EQ(nullptr, holder->currentWeapon);
        // The weapon is only unlinked from its holder. It is still read after the hand-over, with
        // its counters back at zero, so it has to outlive the turn.
        EXPECT_EQ(nullptr, weapon->getParent());
        EXPECT_EQ(0u, weapon->shotsFired);
        EXPECT_FALSE(weapon->turnEnding);
        EXPECT_TRUE(teamA->getCurrentWurm()->isActive());
    }

    // Declared first and therefore destroyed last. The team and creature pointers below are not
    // owned by the fixture.
    TestGame world{TestGame::withDisplay()};
    Team* teamA = nullptr;
    Team* teamB = nullptr;
    Wurm* holder = nullptr;
    std::unique_ptr<Camera> camera;
};

const char* const POWER_UP = "sound/sfx/ROCKETPOWERUP.wav";

} // namespace

TEST_F(WeaponTurn, BazookaReleasedAfterHalfASecondLaunchesAtHalfPower) {
    Weapon* bazooka = take(Bazooka::SLOT);
    world.sound().clear();
    world.button(true);
    world.frame();
    EXPECT_TRUE(world.sound().isLooped(POWER_UP));
    EXPECT_EQ(1, world.sound().channelOf(POWER_UP));
    // The charge is the time held since the frame of the press, divided by 1000 ms: 49 further
    // frames give 490 ms and 0.49.
    world.frames(49);
    EXPECT_FLOAT_EQ(0.49f, world.hud()->getPower());
    EXPECT_TRUE(world.inScene<Rocket>().empty());
    // Taken before the release frame, three units ahead of the holder along its aim, to compare
    // with the point where the rocket is created.
    Vector3 muzzle = holder->worldMatrix.getTranslation() + holder->lookDirection * 3.0f;
    // The release is noticed in the next frame, which adds a last 10 ms: 500 ms, a charge of 0.5.
    world.button(false);
    world.frame();
    std::vector<Rocket*> rockets = world.inScene<Rocket>();
    ASSERT_EQ(1u, rockets.size());
    EXPECT_FLOAT_EQ(0.5f, world.hud()->getPower());
    EXPECT_FALSE(world.hud()->isPowerBarShown()) << "only in the first-person view";
    EXPECT_EQ(Bazooka::SLOT, world.hud()->getSelectedWeapon());
    // startPosition keeps the launch point although the rocket has already moved in this frame.
    EXPECT_NEAR(muzzle.x, rockets[0]->startPosition.x, 0.01f);
    EXPECT_NEAR(muzzle.y, rockets[0]->startPosition.y, 0.01f);
    EXPECT_NEAR(muzzle.z, rockets[0]->startPosition.z, 0.01f);
    // Launched at lookDirection x 50, and already one step along.
    EXPECT_NEAR(50.0f, rockets[0]->velocity.z, 1e-4);
    // One 10 ms step has pulled the rocket down by 0.1, which is 10 units per second for each
    // second of flight.
    EXPECT_NEAR(-0.1f, rockets[0]->velocity.y, 1e-4);
    EXPECT_GT(rockets[0]->getPosition().z, muzzle.z);
    EXPECT_EQ(1u, bazooka->shotsFired);
    // The charging loop plays on channel 1 and the release on channel 2, then the rocket's own
    // sound takes over channel 1.
    const std::vector<std::string> expected = {
        POWER_UP + std::string("@1"), "sound/sfx/ROCKETPOWERRELEASE.wav@2", "sound/sfx/Missile.wav@1"};
    EXPECT_EQ(expected, playedFiles());
    EXPECT_FALSE(world.sound().isLooped("sound/sfx/ROCKETPOWERRELEASE.wav"));
}

TEST_F(WeaponTurn, BazookaHeldPastASecondFiresByItselfAtFullCharge) {
    Weapon* bazooka = take(Bazooka::SLOT);
    holder->firstPersonCamera->update();
    // Q selects the first-person view, the one in which the power bar is shown.
    world.key("Q", true);
    world.frame();
    world.button(true);
    world.frame();
    EXPECT_TRUE(world.hud()->isPowerBarShown());
    EXPECT_TRUE(world.hud()->isCrosshairShown());
    // The press frame starts the clock, so these 100 frames bring the charge to exactly 1000 ms.
    // The limit has to be exceeded, which happens one frame later at 1010 ms.
    world.frames(100);
    EXPECT_TRUE(world.inScene<Rocket>().empty()) << "1000 ms is not more than 1000";
    world.frame();
    std::vector<Rocket*> rockets = world.inScene<Rocket>();
    ASSERT_EQ(1u, rockets.size());
    // The charge is not cut off at 1: 1010 ms gives 1.01 x 100 = 101. The 0.1 of fall from the
    // first step changes the length far less than the tolerance.
    EXPECT_NEAR(101.0f, rockets[0]->velocity.length(), 0.01f);
    EXPECT_TRUE(bazooka->pressed && bazooka->fired) << "still held";
    // The button stays down, and the fired flag has to keep the weapon from charging and launching
    // again.
    world.frames(5);
    EXPECT_EQ(1u, world.inScene<Rocket>().size());
    world.key("Q", false);
}

TEST_F(WeaponTurn, BazookaTurnWaitsForTheRocketThenTwoSecondsAndKeepsUnlimitedAmmo) {
    Weapon* bazooka = take(Bazooka::SLOT);
    // Held for a single frame, the charge is 0.01 and the launch speed about one unit per second,
    // so the rocket drops close by.
    world.button(true);
    world.frame();
    world.button(false);
    world.frame();
    ASSERT_EQ(1u, world.inScene<Rocket>().size());
    // The rocket, a root child after the creatures, ends during the scene
    // update; the weapon sees its report in the next frame.
    while (!world.inScene<Rocket>().empty())
        world.frame();
    EXPECT_EQ(1u, bazooka->projectilesFinished);
    EXPECT_FALSE(bazooka->turnEnding);
    world.frame();
    ASSERT_TRUE(bazooka->turnEnding);
    EXPECT_EQ(world.tick(), bazooka->turnEndStart);
    // The count is cleared when the wait starts, so it can't start the wait a second time.
    EXPECT_EQ(0u, bazooka->projectilesFinished);
    // Here -1 means unlimited. It has to stay as it is; counting it down like the other slots
    // would give -2.
    EXPECT_EQ(-1, world.slotAmmo(teamB, Bazooka::SLOT));
    expectTurnPassesAfterTwoSeconds(bazooka, bazooka->turnEndStart);
    EXPECT_EQ(-1, world.slotAmmo(teamB, Bazooka::SLOT));
}

TEST_F(WeaponTurn, ShotgunNeedsAPressPerShotSpacedMoreThanOneAndAHalfSeconds) {
    Weapon* shotgun = take(Shotgun::SLOT);
    world.button(true);
    world.frame();
    uint32_t firstShot = world.tick();
    std::vector<ShotgunBullet*> shells = world.inScene<ShotgunBullet>();
    ASSERT_EQ(1u, shells.size());
    // Compared exactly: the shell flies along the aim at 1000 units per second, and its first step
    // has not bent the path downwards.
    EXPECT_EQ(Vector3(0, 0, 1000), shells[0]->velocity);
    EXPECT_EQ(1, world.sound().channelOf("sound/sfx/ShotGunFire.wav"));
    world.frames(30);
    EXPECT_EQ(1u, shotgun->shotsFired) << "a held button fires once";
    world.button(false);
    world.frame();
    // This press is first seen 320 ms after the shot, after 30 held frames and one released. It
    // stays down and is not lost: the frames up to 1500 ms leave the count at one, and the frame
    // at 1510 ms fires without another press.
    world.button(true);
    while (world.tick() + 10 <= firstShot + 1500) {
        world.frame();
        ASSERT_EQ(1u, shotgun->shotsFired) << world.tick() - firstShot;
    }
    world.frame();
    EXPECT_EQ(2u, shotgun->shotsFired);
    EXPECT_EQ(firstShot + 1510, static_cast<Shotgun*>(shotgun)->lastShotTime);
    world.button(false);
    // The first shell is gone after its second in the air, the second not yet.
    EXPECT_EQ(1u, world.inScene<ShotgunBullet>().size());
    // Only the first shell has reported. The weapon needs the reports of both shots before its
    // wait begins.
    EXPECT_EQ(1u, shotgun->projectilesFinished);
    world.frames(50);
    EXPECT_FALSE(shotgun->turnEnding);
    // Ammunition is counted when the wait starts, not per shot: two shells are out and the slot
    // still holds 2. The whole turn costs one.
    EXPECT_EQ(2, world.slotAmmo(teamB, Shotgun::SLOT));
    uint32_t waitStart = runUntilTurnEnding(shotgun);
    EXPECT_TRUE(world.inScene<ShotgunBullet>().empty());
    EXPECT_EQ(1, world.slotAmmo(teamB, Shotgun::SLOT));
    expectTurnPassesAfterTwoSeconds(shotgun, waitStart);
}

TEST_F(WeaponTurn, DynamiteDropsAheadOfTheHolderAndTheTurnEndsAfterTheBlast) {
    Weapon* dynamite = take(Dynamite::SLOT);
    Vector3 muzzle = holder->worldMatrix.getTranslation() + holder->lookDirection * 3.0f;
    world.sound().clear();
    world.button(true);
    world.frame();
    world.button(false);
    // One frame is enough: the charge is placed on the press itself, without the build-up the
    // bazooka has.
    std::vector<DynamiteProjectile*> charges = world.inScene<DynamiteProjectile>();
    ASSERT_EQ(1u, charges.size());
    EXPECT_NEAR(muzzle.z, charges[0]->startPosition.z, 0.01f);
    const std::vector<std::string> expected = {"sound/sfx/fuse.wav@1"};
    EXPECT_EQ(expected, playedFiles()) << "the weapon itself is silent";
    // The charge was created in the press frame, so 500 frames make it exactly 5000 ms old. The
    // next frame, at 5010 ms, sets it off.
    world.frames(500);
    EXPECT_EQ(1u, world.inScene<DynamiteProjectile>().size()) << "5000 ms is not more than 5000";
    EXPECT_EQ(1, world.slotAmmo(teamB, Dynamite::SLOT));
    world.frame();
    EXPECT_TRUE(world.inScene<DynamiteProjectile>().empty());
    // The holder is hurt but has to survive, since the turn can only be seen to pass from a living
    // creature.
    EXPECT_LT(holder->getHealth(), 100.0f) << "it stood three units from its own charge";
    uint32_t waitStart = runUntilTurnEnding(dynamite);
    EXPECT_EQ(0, world.slotAmmo(teamB, Dynamite::SLOT));
    expectTurnPassesAfterTwoSeconds(dynamite, waitStart);
}

TEST_F(WeaponTurn, BeamTeleportsTheHolderToTheAimedGroundInTheSameFrame) {
    Weapon* beam = take(Beam::SLOT);
    world.sound().clear();
    // The eye looks straight down at (20, 0, 10). The direction has length 3, so the aim must not
    // depend on a unit vector.
    aimFrom(Vector3(20, 50, 10), Vector3(0, -3, 0));
    world.button(true);
    world.frame();
    EXPECT_EQ(1u, beam->shotsFired);
    // The body ellipsoid stops five units above the ground.
    Vector3 at = holder->getPosition();
    EXPECT_NEAR(20.0f, at.x, 0.01f);
    EXPECT_NEAR(5.0f, at.y, 0.1f);
    EXPECT_NEAR(10.0f, at.z, 0.01f);
    Vector3 eyeOffset =
        holder->followCamera->worldMatrix.getTranslation() - holder->worldMatrix.getTranslation();
    // A follow camera left behind would stand about 45 units behind the old place near (0, 6, 0),
    // which is some 58 units from the new one, and would fail this limit.
    EXPECT_LE(eyeOffset.length(), 45.1f) << "the cameras came along in the nested update";
    EXPECT_TRUE(world.hud()->isTargetFound());
    // The nested update started the wait and counted the ammunition down.
    EXPECT_TRUE(beam->turnEnding);
    EXPECT_EQ(world.tick(), beam->turnEndStart);
    // The slot held a single teleport. No projectile has to report, so the count falls in the
    // frame of the shot.
    EXPECT_EQ(0, world.slotAmmo(teamB, Beam::SLOT));
    const std::vector<std::string> expected = {"sound/sfx/Teleport.wav@1"};
    EXPECT_EQ(expected, playedFiles());
    world.button(false);
    expectTurnPassesAfterTwoSeconds(beam, beam->turnEndStart);
}

TEST_F(WeaponTurn, BeamAndAirstrikeDoNothingWithoutATarget) {
    for (int slot : {Beam::SLOT, Airstrike::SLOT}) {
        Weapon* weapon = take(slot);
        // The eye is 50 units above the slab and looks up, so the aim meets nothing.
        aimFrom(Vector3(0, 50, 0), Vector3(0, 1, 0));
        world.button(true);
        world.frame();
        EXPECT_EQ(0u, weapon->shotsFired) << slot;
        EXPECT_FALSE(world.hud()->isTargetFound()) << slot;
        // If the press were kept, a later frame that finds a target would no longer see it as new.
        EXPECT_FALSE(weapon->pressed) << "the press is not remembered";
        // The button has to be up before the next weapon is handed over, or that weapon would
        // start with it held.
        world.button(false);
        world.frame();
    }
    EXPECT_TRUE(world.inScene<Rocket>().empty());
    EXPECT_TRUE(holder->isActive());
}

TEST_F(WeaponTurn, AirstrikeDropsFiveRocketsFromTheSeededSequenceAndWaitsForTheFirst) {
    Weapon* strike = take(Airstrike::SLOT);
    aimFrom(Vector3(30, 60, -20), Vector3(0, -1, 0));
    world.sound().clear();
    // The same seed is set twice: once to work out the expected places here, and again right
    // before the press. Any other draw in the firing frame ahead of the rockets would shift the
    // sequence and fail the test.
    crtSrand(4242);
    std::vector<Vector3> expected;
    for (int i = 0; i < 5; ++i) {
        // The x draw comes before the z draw. They are separate statements because C++ leaves the
        // order in which function arguments are evaluated open.
        int r1 = crtRand();
        int r2 = crtRand();
        // r / 32767 runs from 0 to 1, so each rocket starts at most 7.5 units from the aimed point
        // on either axis: r1 = 0 gives x = 22.5 and r1 = 32767 gives x = 37.5.
        expected.push_back(Vector3(static_cast<float>(30 + (r1 / 32767.0 - 0.5) * 15), 0,
                                   static_cast<float>(-20 + (r2 / 32767.0 - 0.5) * 15)));
    }
    crtSrand(4242);
    world.button(true);
    world.frame();
    world.button(false);
    std::vector<Rocket*> rockets = world.inScene<Rocket>();
    ASSERT_EQ(5u, rockets.size());
    // The aim packet is read only after a shot. Without one the height falls back to 0 and the
    // checks below fail.
    float targetY = strike->getShotsFired() ? static_cast<Airstrike*>(strike)->aimPacket->worldPosition.y : 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(expected[i].x, rockets[i]->startPosition.x) << i;
        EXPECT_FLOAT_EQ(expected[i].z, rockets[i]->startPosition.z) << i;
        // The rockets are stacked ten units apart from 80 above the target. With the target at 5
        // they start at 85, 95, 105, 115 and 125, so the lowest comes down first.
        EXPECT_NEAR(targetY + 80 + 10 * i, rockets[i]->startPosition.y, 1e-3) << i;
    }
    EXPECT_NEAR(5.0f, targetY, 0.1f);
    EXPECT_EQ(5u, strike->shotsFired);
    EXPECT_EQ(1, world.sound().count(SoundCall::PLAY, "sound/sfx/bomber.wav"));
    EXPECT_TRUE(world.sound().isLooped("sound/sfx/bomber.wav"));
    while (strike->projectilesFinished == 0 && !world.inScene<Rocket>().empty())
        world.frame();
    EXPECT_EQ(4u, world.inScene<Rocket>().size());
    // The rockets share the file's stream, so the first one to end silences it for the four still
    // flying.
    EXPECT_FALSE(world.sound().isPlaying("sound/sfx/Missile.wav")) << "one stream for all five";
    world.frame();
    // One report is enough here, although shotsFired is 5. The shotgun, in contrast, waits for all
    // its shots.
    ASSERT_TRUE(strike->turnEnding);
    EXPECT_FALSE(world.inScene<Rocket>().empty()) << "the others still fall";
    EXPECT_EQ(0, world.slotAmmo(teamB, Airstrike::SLOT));
    expectTurnPassesAfterTwoSeconds(strike, strike->turnEndStart);
}

TEST_F(WeaponTurn, TheWeaponKeysSelectFromTheTeamsSlots) {
    world.key("2", true);
    world.frame();
    world.key("2", false);
    // The key's digit is one more than the slot index: "2" picks slot 1.
    EXPECT_EQ(world.slotWeapon(teamB, Shotgun::SLOT), holder->currentWeapon);
    // The Hud is filled by the weapon's own update, so the new selection shows a frame after the
    // key.
    world.frame();
    EXPECT_EQ(Shotgun::SLOT, world.hud()->getSelectedWeapon());
    // The Hud points at the team's own slot list, not at a copy.
    EXPECT_EQ(&teamB->weaponSlots, world.hud()->getWeaponList());
    const char* const kinds[] = {"Bazooka", "Shotgun", "Dynamite", "Beam", "Airstrike"};
    for (int slot = 0; slot < 5; ++slot) {
        Weapon* weapon = world.slotWeapon(teamB, slot);
        ASSERT_NE(nullptr, weapon) << kinds[slot];
        // Weapons carry the default node name, so the kinds above serve only as labels in failure
        // messages.
        EXPECT_EQ("<no name>", weapon->getName());
        ASSERT_NE(nullptr, weapon->model) << kinds[slot];
        EXPECT_EQ(weapon, weapon->model->getParent());
    }
    // The slot order is checked by type, since the Hud index, the weapon keys and the ammunition
    // all rely on it.
    EXPECT_NE(nullptr, dynamic_cast<Bazooka*>(world.slotWeapon(teamB, 0)));
    EXPECT_NE(nullptr, dynamic_cast<Shotgun*>(world.slotWeapon(teamB, 1)));
    EXPECT_NE(nullptr, dynamic_cast<Dynamite*>(world.slotWeapon(teamB, 2)));
    EXPECT_NE(nullptr, dynamic_cast<Beam*>(world.slotWeapon(teamB, 3)));
    EXPECT_NE(nullptr, dynamic_cast<Airstrike*>(world.slotWeapon(teamB, 4)));
}
