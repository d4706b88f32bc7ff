#include "support/TestGame.h"

#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "game/DeferredDeletion.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Weapon.h"
#include "game/WeaponSlot.h"
#include "game/Wurm.h"
#include "platform/Win32Api.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

namespace {

// A flat slab 200 x 200 with its top at height 0.
GameDataSet flatLevel(const std::vector<GameTeamEntry>& teams) {
    GameDataSet data;
    data.solid("slab", gameBoxSolid(-100, -10, -100, 100, 0, 100))
        .level("flat", {{"slab"}})
        .levelList({"flat"});
    data.teamList(teams);
    for (const GameTeamEntry& t : teams)
        data.team(t.name, {t.name + "0", t.name + "1"});
    return data;
}

std::string activeName(const TestGame& world) {
    Wurm* wurm = world.activeWurm();
    return wurm ? wurm->getWurmName() : "<none or several>";
}

// As a weapon ends its turn: the holder first, then the next team's creature.
void passTurn(const TestGame& world) {
    if (Wurm* holder = world.activeWurm())
        holder->setActive(false);
    world.teams()->nextTeam()->nextWurm();
}

} // namespace

TEST(TeamTurns, TwoTeamsOfTwoRotateThroughEveryCreature) {
    TestGame world(flatLevel({{"A", 2}, {"B", 2}}));
    ASSERT_NE(world.load("flat"), nullptr);
    ASSERT_EQ(world.wurms().size(), 4u);

    // The last team read starts, its queue rotated first; then file order.
    for (const char* expected : {"B1", "A1", "B0", "A0", "B1"}) {
        SCOPED_TRACE(expected);
        ASSERT_EQ(world.activeCount(), 1);
        Wurm* active = world.activeWurm();
        EXPECT_EQ(active->getWurmName(), expected);
        EXPECT_EQ(g_moduleManager->getCamera(), active->followCamera);
        world.frame();
        EXPECT_EQ(activeName(world), expected);
        passTurn(world);
    }
}

TEST(TeamTurns, OneCreatureTeamIsReactivatedAndKeepsTheCamera) {
    TestGame world(flatLevel({{"A", 1}}));
    ASSERT_NE(world.load("flat"), nullptr);
    Wurm* only = world.activeWurm();
    ASSERT_NE(only, nullptr);
    passTurn(world);
    EXPECT_EQ(world.activeWurm(), only);
    EXPECT_EQ(g_moduleManager->getCamera(), only->followCamera);
}

TEST(TeamTurns, NamesRepeatByIndexAndEveryDropStandsOnTheGround) {
    // Two slabs with a gap between them: drops over the gap find no ground
    // and are drawn again.
    GameDataSet data;
    data.solid("left", gameBoxSolid(-60, -10, -20, -20, 0, 20))
        .solid("right", gameBoxSolid(20, -10, -20, 60, 0, 20))
        .level("gap", {{"left"}, {"right"}})
        .levelList({"gap"})
        .teamList({{"T", 9}})
        .team("T", {"x", "y", "z"});
    TestGame world(data);
    crtSrand(7);
    ASSERT_NE(world.load("gap"), nullptr);

    std::vector<Wurm*> wurms = world.wurms();
    ASSERT_EQ(wurms.size(), 9u);
    const char* names[] = {"x", "y", "z", "x", "y", "z", "x", "y", "z"};
    for (size_t i = 0; i < wurms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wurms[i]->getWurmName(), names[i]);
        Vector3 p = wurms[i]->getPosition();
        EXPECT_GE(p.x, -60.0f);
        EXPECT_LE(p.x, 60.0f);
        EXPECT_TRUE(p.x <= -20.0f || p.x >= 20.0f) << p.x;
        EXPECT_GE(p.z, -20.0f);
        EXPECT_LE(p.z, 20.0f);
        // On the slab top or on a creature dropped there before.
        EXPECT_GT(p.y, 4.9f);
        EXPECT_LT(p.y, 100.0f);
    }
}

TEST(TeamTurns, ActiveDeathPassesTheTurnAtOnceAndEmptyTeamsLeave) {
    TestGame world(flatLevel({{"A", 2}, {"B", 1}}));
    ASSERT_NE(world.load("flat"), nullptr);
    Team* a = world.teamNamed("A");
    Team* b = world.teamNamed("B");
    ASSERT_EQ(activeName(world), "B0");

    // B's only creature dies while active: A's next creature plays, B leaves.
    b->removeWurm(b->getCurrentWurm());
    EXPECT_EQ(activeName(world), "A1");
    EXPECT_EQ(world.teams()->getTeamCount(), 1u);
    EXPECT_TRUE(DeferredDeletion::isPending(b));
    world.frame();
    EXPECT_EQ(DeferredDeletion::pendingCount(), 0u);
    EXPECT_EQ(world.wurms().size(), 2u);

    // An inactive creature dies: the turn stays.
    Wurm* waiting = a->getWurms().back();
    ASSERT_FALSE(waiting->isActive());
    a->removeWurm(waiting);
    EXPECT_EQ(activeName(world), "A1");

    // The last creature of the only team dies: no one is left to hold the view.
    a->removeWurm(a->getCurrentWurm());
    world.frame();
    EXPECT_EQ(world.teams()->getTeamCount(), 0u);
    EXPECT_EQ(world.wurms().size(), 0u);
    EXPECT_EQ(g_moduleManager->getCamera(), nullptr);
}

TEST(TeamTurns, StandingJustAboveMinusTenLivesAndZeroHealthKills) {
    // The slab's top at -15 puts a standing body centre at -10 plus the gap.
    GameDataSet data;
    data.solid("deep", gameBoxSolid(-100, -25, -100, 100, -15, 100))
        .level("deep", {{"deep"}})
        .levelList({"deep"})
        .teamList({{"A", 2}, {"B", 2}})
        .team("A", {"A0", "A1"})
        .team("B", {"B0", "B1"});
    TestGame world(data);
    ASSERT_NE(world.load("deep"), nullptr);
    world.frames(3);
    ASSERT_EQ(world.wurms().size(), 4u);
    for (Wurm* w : world.wurms())
        EXPECT_NEAR(w->getPosition().y, -9.975f, 0.001f);

    Wurm* waiting = world.teamNamed("A")->getWurms().back();
    waiting->takeDamage(99.5f);
    world.frame();
    EXPECT_EQ(world.wurms().size(), 4u); // health rounds to "0" on the label but is above it
    waiting->takeDamage(0.5f);
    world.frame();
    EXPECT_EQ(world.wurms().size(), 3u);
    EXPECT_EQ(activeName(world), "B1"); // an inactive death keeps the turn
}

TEST(TeamTurns, StartingTheFirstTurnWithoutTeamsDoesNothing) {
    TestGame world(flatLevel({}));
    TeamManager manager;
    manager.startFirstTurn();
    EXPECT_EQ(manager.getTeamCount(), 0u);
    EXPECT_EQ(manager.nextTeam(), nullptr);
    g_moduleManager->setTeamManager(nullptr);
}

namespace {

// Stands in for the beam: moves its holder below the death height and runs
// the holder's whole update again from inside its own.
class FatalTeleport : public Weapon {
public:
    explicit FatalTeleport(Team* team) : Weapon(team) {}
    void update() override {
        SceneNode::update();
        Wurm* holder = owner->getCurrentWurm();
        if (!holder || shotsFired)
            return;
        shotsFired = 1;
        holder->setPosition(0.0f, -50.0f, 0.0f);
        holder->update();
        touchedAfterNestedUpdate = shotsFired == 0; // reset by the team, still alive
    }
    static bool touchedAfterNestedUpdate;
};
bool FatalTeleport::touchedAfterNestedUpdate = false;

} // namespace

TEST(TeamTurns, CreatureDyingInsideItsNestedUpdateIsFreedAfterTheSceneUpdate) {
    TestGame world(flatLevel({{"A", 1}, {"B", 1}}));
    ASSERT_NE(world.load("flat"), nullptr);
    Team* b = world.teamNamed("B");
    delete b->weaponSlots[3]->weapon;
    b->weaponSlots[3]->weapon = new FatalTeleport(b);
    world.key("4", true);
    world.frame();
    world.key("4", false);

    // Under AddressSanitizer any touch of a freed creature, team or weapon fails here.
    EXPECT_TRUE(FatalTeleport::touchedAfterNestedUpdate);
    EXPECT_EQ(world.teamNamed("B"), nullptr);
    EXPECT_EQ(world.teams()->getTeamCount(), 1u);
    EXPECT_EQ(activeName(world), "A0");
    EXPECT_EQ(DeferredDeletion::pendingCount(), 0u);
    EXPECT_EQ(world.wurms().size(), 1u);
}

TEST(TeamWeapons, HeldDigitSelectsOnlySlotsWithAmmunitionAndUnfiredWeapons) {
    TestGame world(flatLevel({{"A", 1}}));
    ASSERT_NE(world.load("flat"), nullptr);
    Team* a = world.teamNamed("A");
    Wurm* wurm = a->getCurrentWurm();
    std::vector<Weapon*> weapons;
    for (WeaponSlot* slot : a->weaponSlots) {
        delete slot->weapon; // plain stand-ins that never fire
        weapons.push_back(slot->weapon = new Weapon(a));
    }
    const int startAmmo[] = {-1, 2, 1, 1, 1};
    for (size_t i = 0; i < a->weaponSlots.size(); ++i)
        EXPECT_EQ(a->weaponSlots[i]->ammo, startAmmo[i]);

    struct Step {
        const char* key;
        int ammoOfSlot2;
        uint32_t heldShots;
        int expectedSlot; // -1: nothing held
    };
    const Step steps[] = {
        {"1", 1, 0, 0}, // held at once in the same frame
        {"3", 0, 0, 0}, // empty slot: nothing changes
        {"3", 1, 0, 2}, // refilled: switches
        {"2", 1, 1, 2}, // the held weapon has fired: it stays
        {"2", 1, 0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        a->weaponSlots[2]->ammo = s.ammoOfSlot2;
        if (wurm->currentWeapon)
            wurm->currentWeapon->shotsFired = s.heldShots;
        world.key(s.key, true);
        world.frame();
        world.key(s.key, false);
        ASSERT_NE(wurm->currentWeapon, nullptr);
        EXPECT_EQ(wurm->currentWeapon, weapons[s.expectedSlot]);
        EXPECT_EQ(wurm->currentWeapon->getParent(), wurm);
        EXPECT_EQ(wurm->children.back(), wurm->currentWeapon);
    }

    // Dying holding a weapon hands it back, reset, to the team.
    Weapon* held = wurm->currentWeapon;
    held->shotsFired = 1;
    held->turnEnding = true;
    a->removeWurm(wurm);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(held->shotsFired, 0u);
    EXPECT_FALSE(held->turnEnding);
    world.frame();
}
