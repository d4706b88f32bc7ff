// Long play: a seeded random player (walk and view keys, jumps, mouse
// movement, weapon keys, the left button, now and then a debug key) plays
// round after round of the real game on the generated data, on the replaced
// clock. Every turn must end within a bounded number of frames once the
// player has fired, the round-end screen must come and Enter start the next
// round, and at the end every terrain piece is still a closed solid. Under the
// sanitizer build a memory error or a leak fails the program.
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Weapon.h"
#include "game/Wurm.h"
#include "platform/PlatformControl.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool SANITIZED = true;
#else
const bool SANITIZED = false;
#endif

// Three seeds side by side; the sanitizer build plays nine rounds over them,
// the plain build six, each seed within a test's time of a CI run. The seed
// whose rounds run longest is a soak too long for a CI run (label soak), and
// longer soaks play by hand with KV_SOAK_ROUNDS (thirteen rounds a seed found
// the cracks of the past).
const unsigned SEEDS[] = {1u, 77u, 4242u};
const unsigned LONG_SEEDS[] = {20261219u};
const int ROUNDS = SANITIZED ? 3 : 2;
const int STEP_MS = 50;
// A player who has not spent the weapon's shots by then is made to fire the
// bazooka, up to a few times...
const int FORCE_FIRE_AFTER = 300;
const int FORCE_FIRE_TRIES = 3;
// ...and once the shots are spent the game must end the turn within the
// longest projectile life (a rocket's 5 s) and the 2 s wait, with room.
const int TURN_END_LIMIT = 15000 / STEP_MS;

class RandomPlayer {
public:
    RandomPlayer(TestGame& game, unsigned seed) : game(game), rng(seed) {}

    // One frame's worth of input.
    void play() {
        for (const char* k : {"W", "A", "S", "D", "Space", "Q", "E"})
            if (chance(0.04))
                toggle(k);
        for (const char* k : {"1", "2", "3", "4", "5"})
            if (held[k] ? chance(0.5) : chance(0.01))
                toggle(k);
        for (const char* k : {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "T"})
            if (chance(0.0005))
                tap(k);
        if (chance(0.3))
            game.mouse(pick(61) - 30, pick(41) - 20);
        if (button ? chance(0.12) : chance(0.04))
            press(!button);
    }

    // Lets go of everything; then the bazooka and one short shot.
    void forceFire() {
        releaseAll();
        game.hold("1", 2);
        game.button(true);
        game.frame();
        game.button(false);
    }

    void releaseAll() {
        for (auto& k : held)
            if (k.second) {
                game.key(k.first.c_str(), false);
                k.second = false;
            }
        press(false);
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    void toggle(const std::string& k) {
        held[k] = !held[k];
        game.key(k.c_str(), held[k]);
    }
    void tap(const char* k) {
        game.key(k, true);
        taps.push_back(k);
    }
    void press(bool down) {
        button = down;
        game.button(down);
    }

public:
    // Taps go up in the frame after they went down.
    void releaseTaps() {
        for (const char* k : taps)
            game.key(k, false);
        taps.clear();
    }

private:
    TestGame& game;
    std::mt19937 rng;
    std::map<std::string, bool> held;
    std::vector<const char*> taps;
    bool button = false;
};

// Has the active creature's held weapon spent its shots of this turn?
bool shotsSpent(const Wurm* w) {
    const Weapon* weapon = w ? w->currentWeapon : nullptr;
    return weapon && (weapon->shotsFired >= weapon->maxShots || weapon->turnEnding);
}

} // namespace

// One seed's soak for the given number of rounds (KV_SOAK_ROUNDS overrides
// it, to play longer by hand).
void soak(unsigned seed, int rounds);

class Soak : public ::testing::TestWithParam<unsigned> {};

TEST_P(Soak, RandomPlayerRoundAfterRoundWithoutHangOrBrokenTerrain) {
    soak(GetParam(), ROUNDS);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::ValuesIn(SEEDS));
INSTANTIATE_TEST_SUITE_P(LongSeeds, Soak, ::testing::ValuesIn(LONG_SEEDS));

// With this seed a rocket crater in round five (./csg/sphere at 34.0147,
// -2.84907, 26.7957 on the level's first piece, after a row of overlapping
// craters) once left that piece with open edges. Its rounds are long, so both
// builds play the five, and it is a soak too long for a CI run (label soak).
TEST(SoakSeed900913, TheCraterOfRoundFiveLeavesThePieceClosed) {
    soak(900913u, 5);
}

void soak(unsigned seed, int roundsAsked) {
    TestGame::Options options = TestGame::wholeGame();
    options.stepMs = STEP_MS;
    TestGame game(options);
    // Three teams of one creature: a round lasts a few turns, and the turn
    // order still rotates through the teams.
    game.folder().writeFile("teams/teams.tm", "3\nPinkos 1\nMossbacks 1\nBluebells 1\n");
    ASSERT_TRUE(game.start());
    // A small view: the soak is about the game's logic, not the rasteriser.
    platformPushWindowEvent(PlatformWindowEvent::Resize, 160, 120);
    RandomPlayer player(game, seed);

    // KV_SOAK_ROUNDS plays longer (or shorter) by hand.
    const char* asked = std::getenv("KV_SOAK_ROUNDS");
    const int roundsWanted = asked ? std::atoi(asked) : roundsAsked;
    const int frameLimit = roundsWanted * 6000;
    int rounds = 0, turns = 0, longestTurn = 0, longestAfterShot = 0;
    Wurm* turnHolder = nullptr;
    int turnStart = 0, shotAt = -1, forced = 0;
    while (rounds < roundsWanted && game.framesRun() < frameLimit) {
        if (game.teamCount() < 2) {
            // Round over: the terrain is checked before the scene goes.
            std::string why;
            ASSERT_TRUE(game.terrainClosed(&why)) << "round " << rounds + 1 << ": " << why;
            player.releaseAll();
            game.hold("Return", 1);
            ASSERT_TRUE(game.running());
            ASSERT_GE(game.teamCount(), 2u) << "Enter did not start a round";
            ++rounds;
            turnHolder = nullptr;
            continue;
        }
        Wurm* active = game.activeWurm();
        ASSERT_NE(active, nullptr) << "frame " << game.framesRun() << ": not exactly one active creature";
        if (active != turnHolder || (shotAt >= 0 && !active->currentWeapon)) {
            // A new turn (a one-creature team plays again when only it is left).
            if (turnHolder)
                longestTurn = std::max(longestTurn, game.framesRun() - turnStart);
            ++turns;
            turnHolder = active;
            turnStart = game.framesRun();
            shotAt = -1;
            forced = 0;
        }
        if (shotAt < 0 && shotsSpent(active))
            shotAt = game.framesRun();
        if (shotAt >= 0) {
            longestAfterShot = std::max(longestAfterShot, game.framesRun() - shotAt);
            ASSERT_LT(game.framesRun() - shotAt, TURN_END_LIMIT)
                << "turn " << turns << " hangs after its shot";
        } else if (game.framesRun() - turnStart > FORCE_FIRE_AFTER * (forced + 1)) {
            ASSERT_LT(forced, FORCE_FIRE_TRIES) << "turn " << turns << ": the bazooka could not be fired";
            ++forced;
            player.forceFire();
        }
        player.releaseTaps();
        player.play();
        ASSERT_TRUE(game.frame()) << "the game quit by itself";
    }
    std::string why;
    EXPECT_TRUE(game.terrainClosed(&why)) << why;
    EXPECT_GE(rounds, roundsWanted) << "only " << rounds << " rounds in " << game.framesRun() << " frames";
    std::printf(
        "soak seed %u: %d rounds, %d turns, %d frames; longest turn %d frames, longest from shot to turn "
        "end %d frames\n",
        seed, rounds, turns, game.framesRun(), longestTurn, longestAfterShot);
}
