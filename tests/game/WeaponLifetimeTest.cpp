// Objects that end while others still point at them: a team deleted while its
// dynamite burns, a teleport into death, a frame longer than the smoke's idle
// time. Meant to run under AddressSanitizer as well (-DKV_SANITIZE=ON).
#include "support/TestGame.h"

#include "core/ModuleManager.h"
#include "game/Bazooka.h"
#include "game/Beam.h"
#include "game/Dynamite.h"
#include "game/DynamiteProjectile.h"
#include "game/Explosion.h"
#include "game/ParticleSystem.h"
#include "game/Rocket.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Wurm.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class WeaponLifetime : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ok());
        holder = world.startDuel(&teamA, &teamB);
        ASSERT_TRUE(holder && holder->isActive());
    }

    Weapon* fire(int slot) {
        Weapon* weapon = world.slotWeapon(teamB, slot);
        world.giveWeapon(holder, weapon);
        world.frame();
        world.button(true);
        world.frame();
        world.button(false);
        world.frame();
        return weapon;
    }

    TestGame world{TestGame::withDisplay()};
    Team* teamA = nullptr;
    Team* teamB = nullptr;
    Wurm* holder = nullptr;
};

} // namespace

TEST_F(WeaponLifetime, TeamDeletedWhileItsDynamiteBurns) {
    fire(Dynamite::SLOT);
    std::vector<DynamiteProjectile*> charges = world.inScene<DynamiteProjectile>();
    ASSERT_EQ(1u, charges.size());
    ASSERT_NE(nullptr, charges[0]->getWeapon());
    // The holder walks off the world: it dies in its next update, and its
    // team, left without creatures, goes with its weapons.
    holder->setPosition(0, -30, 0);
    world.frame();
    EXPECT_EQ(1u, world.teams()->getTeamCount());
    EXPECT_TRUE(teamA->getCurrentWurm()->isActive());
    ASSERT_EQ(1u, world.inScene<DynamiteProjectile>().size());
    EXPECT_EQ(nullptr, charges[0]->getWeapon()) << "the deleted weapon let go of its charge";
    for (int i = 0; i < 600 && !world.inScene<DynamiteProjectile>().empty(); ++i)
        world.frame();
    EXPECT_TRUE(world.inScene<DynamiteProjectile>().empty());
    EXPECT_EQ(1u, world.inScene<Explosion>().size());
}

TEST_F(WeaponLifetime, TeleportBelowTheDeathHeightEndsTheCreatureAndItsTeamSafely) {
    // Deep ground beside the slab, far below the death height.
    world.addSlab(190, -10, 210, 10, -60, -80);
    Weapon* beam = world.slotWeapon(teamB, Beam::SLOT);
    world.giveWeapon(holder, beam);
    world.frame();
    Camera eye;
    eye.worldMatrix.setTranslation(200, -20, 0);
    eye.direction = Vector3(0, -1, 0);
    g_moduleManager->setCamera(&eye);
    world.sound().clear();
    world.button(true);
    world.frame();
    world.button(false);
    // Deleted after the scene update: creature, team and weapons.
    EXPECT_EQ(1u, world.teams()->getTeamCount());
    EXPECT_EQ(1, world.sound().count(SoundCall::PLAY, "sound/sfx/Teleport.wav"));
    EXPECT_EQ(teamA->getCurrentWurm(), world.activeWurm());
    std::vector<Wurm*> left = world.inScene<Wurm>();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(teamA->getCurrentWurm(), left[0]);
    world.frames(10);
    EXPECT_TRUE(teamA->getCurrentWurm()->isActive());
}

TEST_F(WeaponLifetime, AFrameLongerThanTheSmokesIdleTimeDuringAFlight) {
    fire(Bazooka::SLOT);
    std::vector<Rocket*> rockets = world.inScene<Rocket>();
    ASSERT_EQ(1u, rockets.size());
    ParticleSystem* trail = rockets[0]->smoke;
    ASSERT_NE(nullptr, trail);
    world.frame(6000);
    EXPECT_TRUE(world.inScene<Rocket>().empty()) << "older than its lifetime";
    ASSERT_EQ(1u, world.inScene<ParticleSystem>().size()) << "the trail outlived its rocket";
    EXPECT_FALSE(trail->isLinked());
    world.frame(5001);
    EXPECT_TRUE(world.inScene<ParticleSystem>().empty());
}

TEST_F(WeaponLifetime, ARocketWhoseTrailIsDeletedFliesOnWithoutIt) {
    new Rocket(Vector3(0, 100, 0), Vector3(10, 0, 0), nullptr);
    Rocket* rocket = world.inScene<Rocket>()[0];
    world.root()->deleteChild(rocket->smoke);
    EXPECT_EQ(nullptr, rocket->smoke);
    world.frames(20);
    EXPECT_EQ(1u, world.inScene<Rocket>().size());
}

TEST_F(WeaponLifetime, TheSceneGoesBeforeTheTeamsWithEverythingStillFlying) {
    fire(Dynamite::SLOT);
    new Rocket(Vector3(0, 100, 0), Vector3(0, 0, 0), world.slotWeapon(teamA, Bazooka::SLOT));
    world.frame();
    // The fixture's teardown deletes the scene (every projectile reports to a
    // weapon that still exists), then the teams.
    EXPECT_EQ(1u, world.inScene<DynamiteProjectile>().size());
    EXPECT_EQ(1u, world.inScene<Rocket>().size());
}
