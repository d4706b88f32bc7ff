// Complete rounds of the real game on the generated data, one for each
// weapon, in-process with the real window (made small: the rounds are about
// the game, not the rasteriser), GL and sound layers and every key and click
// delivered as an SDL event. Two teams of one creature: the first turn fires
// the weapon, then the creatures walk off into the water until one team is
// left; the round-end texts show and Enter starts the next round. The game's
// state is checked after every frame and every turn; each turn prints a line
// at once, so a run that stops shows how far it came.
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Weapon.h"
#include "game/WeaponSlot.h"
#include "game/Wurm.h"
#include "platform/PlatformControl.h"
#include "support/TestGame.h"
#include "support/TurnPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const int TURNS_PER_ROUND = 20;
const int WALK_FRAMES = 800;
// Shots of one turn: the shotgun fires twice, the air strike drops five rockets.
const unsigned SHOTS[] = {1, 2, 1, 1, 5};
const int WALK_INTO_THE_WATER = -1;
const char* const WEAPON_NAMES[] = {"Bazooka", "Shotgun", "Dynamite", "Beam", "Airstrike"};
// The weapons take turns on the generated levels.
const char* const LEVELS[] = {"mainland", "archipelago", "twinpeaks"};

const float HEADLINE[3] = {1.0f, 0.0f, 0.0f};
const float PROMPT[3] = {0.0f, 1.0f, 1.0f};

struct Seen {
    float y;
    float health;
};

// Watches every frame: one creature active while two or more teams play,
// the team count never rising within a round, and how each creature ended.
class RoundWatch {
public:
    explicit RoundWatch(TestGame& game) : game(game) {}

    void newRound() {
        seen.clear();
        lastRoot = game.root();
        lastTeamCount = game.teamCount();
    }

    void afterFrame() {
        // Enter deletes the whole scene: those creatures did not die.
        if (game.root() != lastRoot) {
            lastRoot = game.root();
            seen.clear();
        }
        if (game.teamCount() >= 2 && game.activeCount() != 1)
            ++activeViolations;
        // From the round-end screen Enter brings every team back; within a
        // round the count only falls.
        if (lastTeamCount >= 2 && game.teamCount() > lastTeamCount)
            ++teamCountRises;
        lastTeamCount = game.teamCount();
        std::vector<Wurm*> now = game.wurms();
        std::set<const Wurm*> alive(now.begin(), now.end());
        for (auto it = seen.begin(); it != seen.end();) {
            if (alive.count(it->first)) {
                ++it;
                continue;
            }
            // Removed: by its health, or (health left) by falling below the water.
            ++(it->second.health <= 0.0f ? diedByHealth : diedInWater);
            it = seen.erase(it);
        }
        for (Wurm* w : now) {
            seen[w] = {w->worldMatrix.getTranslation().y, w->getHealth()};
            if (w->getHealth() < 100.0f)
                ++framesWithDamage;
        }
    }

    int activeViolations = 0;
    int teamCountRises = 0;
    int diedByHealth = 0;
    int diedInWater = 0;
    long framesWithDamage = 0; // creature-frames seen below full health

private:
    TestGame& game;
    std::map<const Wurm*, Seen> seen;
    unsigned lastTeamCount = 0;
    const SceneNode* lastRoot = nullptr;
};

bool hasAmmo(const Team* team, int slot) {
    return team->weaponSlots[slot]->ammo != 0;
}

bool teamExists(TestGame& game, const Team* team) {
    const auto& teams = game.teams()->getTeams();
    return std::find(teams.begin(), teams.end(), team) != teams.end();
}

bool alive(TestGame& game, const Wurm* wurm) {
    std::vector<Wurm*> all = game.wurms();
    return std::find(all.begin(), all.end(), wurm) != all.end();
}

struct Totals {
    int turns = 0;
    int craterTurns = 0;
    unsigned fired[5] = {0, 0, 0, 0, 0};
};

// One weapon turn with the checks of ammunition, shots and terrain.
void weaponTurn(TestGame& game, int slot, Totals* totals) {
    Wurm* holder = game.activeWurm();
    ASSERT_NE(holder, nullptr);
    Team* team = holder->getTeam();
    const int ammoBefore = team->weaponSlots[slot]->ammo;
    const std::vector<size_t> facesBefore = game.terrainFaces();

    TurnPlayer player(game);
    ASSERT_TRUE(player.playTurn(slot)) << "the turn of weapon " << slot + 1 << " did not pass";
    const TurnPlayer::TurnRecord& turn = player.lastTurnRecord();
    ASSERT_NE(turn.weapon, nullptr) << "weapon " << slot + 1 << " was not taken";
    if (turn.shots != 0) {
        EXPECT_EQ(turn.shots, SHOTS[slot]) << "weapon " << slot + 1;
        ++totals->fired[slot];
    }
    // The count drops when the turn's end starts; unlimited stays unlimited.
    // A holder that died first gave its weapon back without counting.
    if (teamExists(game, team)) {
        const int ammoAfter = team->weaponSlots[slot]->ammo;
        const int counted = ammoBefore > 0 ? ammoBefore - 1 : ammoBefore;
        if (alive(game, holder))
            EXPECT_EQ(ammoAfter, counted) << "weapon " << slot + 1;
        else
            EXPECT_TRUE(ammoAfter == counted || ammoAfter == ammoBefore) << "weapon " << slot + 1;
    }
    if (game.terrainFaces() != facesBefore)
        ++totals->craterTurns;
    std::string why;
    EXPECT_TRUE(game.terrainClosed(&why)) << "after weapon " << slot + 1 << ": " << why;
}

// Walks straight on, turning a little now and then, until the creature has
// fallen into the water; one that stays dry ends its turn with the bazooka.
void walkTurn(TestGame& game, Totals* totals) {
    Wurm* holder = game.activeWurm();
    ASSERT_NE(holder, nullptr);
    const TurnPlayer player(game);
    game.key("W", true);
    for (int i = 0; i < WALK_FRAMES && !player.turnPassed(holder, false); ++i) {
        if (i % 200 == 199)
            game.mouse(60, 0);
        ASSERT_TRUE(game.frame());
    }
    game.key("W", false);
    ASSERT_TRUE(game.frame());
    if (!player.turnPassed(holder, false))
        weaponTurn(game, 0, totals);
}

} // namespace

class E2eRounds : public ::testing::TestWithParam<int> {};

TEST_P(E2eRounds, TheWeaponsTurnThenARoundToItsEndAndEnterStartsTheNext) {
    TestGame game(TestGame::wholeGame());
    const int weapon = GetParam();
    const char* name = WEAPON_NAMES[weapon];
    game.folder().writeFile("teams/teams.tm", "2\nPinkos 1\nMossbacks 1\n");
    game.folder().writeFile("level/levels.lev",
                            std::string("1\n") + LEVELS[weapon % std::size(LEVELS)] + "\n");
    RoundWatch watch(game);
    game.afterFrame = [&] { watch.afterFrame(); };
    ASSERT_TRUE(game.start());
    platformPushWindowEvent(PlatformWindowEvent::Resize, 160, 120);
    Totals totals;
    const unsigned teamsOfTheList = game.teamCount();

    watch.newRound();
    ASSERT_GE(game.teamCount(), 2u);
    ASSERT_EQ(game.activeCount(), 1);
    const size_t pieces = game.terrain().size();
    const size_t creatures = game.wurms().size();
    int turn = 0;
    for (; turn < TURNS_PER_ROUND && game.teamCount() >= 2; ++turn) {
        Wurm* holder = game.activeWurm();
        ASSERT_NE(holder, nullptr);
        int plan = turn == 0 ? weapon : WALK_INTO_THE_WATER;
        if (plan != WALK_INTO_THE_WATER && !hasAmmo(holder->getTeam(), plan))
            plan = WALK_INTO_THE_WATER;
        if (plan == WALK_INTO_THE_WATER)
            walkTurn(game, &totals);
        else
            weaponTurn(game, plan, &totals);
        if (HasFatalFailure())
            return;
        std::printf("%s turn %d: %s, %u teams, %zu creatures left, frame %d\n", name, turn + 1,
                    plan == WALK_INTO_THE_WATER ? "walk" : ("weapon " + std::to_string(plan + 1)).c_str(),
                    game.teamCount(), game.wurms().size(), game.framesRun());
        std::fflush(stdout);
    }
    totals.turns = turn;
    ASSERT_LT(game.teamCount(), 2u) << "the round did not end within " << TURNS_PER_ROUND << " turns";

    // The round-end screen, read at the game's own size: the winner (or
    // nobody) and the prompt.
    platformPushWindowEvent(PlatformWindowEvent::Resize, 1024, 768);
    const std::string headline = game.frameText(0.8f, HEADLINE);
    if (game.teamCount() == 1)
        EXPECT_EQ(headline, "Team " + game.teams()->getTeams().front()->getName() + " win!");
    else
        EXPECT_EQ(headline, "You are all loosers!");
    EXPECT_EQ(game.frameText(0.1f, PROMPT), "Press ENTER for Next Round");
    std::printf("%s: %zu pieces, %zu creatures, %d turns, \"%s\"\n", name, pieces, creatures, turn,
                headline.c_str());

    // Enter: the next round, every team back.
    game.hold("Return", 1);
    ASSERT_TRUE(game.running());
    ASSERT_NE(game.root(), nullptr);
    EXPECT_EQ(game.teamCount(), teamsOfTheList);
    EXPECT_EQ(game.activeCount(), 1);
    EXPECT_EQ(game.frameText(0.8f, HEADLINE), "");

    EXPECT_EQ(watch.activeViolations, 0) << "frames without exactly one active creature";
    EXPECT_EQ(watch.teamCountRises, 0) << "the team count rose within a round";
    EXPECT_GT(totals.fired[weapon], 0u) << "the weapon never fired";
    // The round ends by a death: in the water, or by a blast's damage.
    EXPECT_GT(watch.diedByHealth + watch.diedInWater, 0) << "no creature died";
    std::printf(
        "%s: %d turns, %d frames; shots of weapons 1-5 in %u/%u/%u/%u/%u turns; "
        "%d turns cut craters; %ld creature-frames hurt; %d creatures died by health, %d in the water\n",
        name, totals.turns, game.framesRun(), totals.fired[0], totals.fired[1], totals.fired[2],
        totals.fired[3], totals.fired[4], totals.craterTurns, watch.framesWithDamage, watch.diedByHealth,
        watch.diedInWater);

    game.key("Escape", true);
    EXPECT_FALSE(game.frame());
    EXPECT_EQ(game.loop().exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWeapon, E2eRounds, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return WEAPON_NAMES[info.param]; });
