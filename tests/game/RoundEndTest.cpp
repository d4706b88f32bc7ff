#include "support/TestGame.h"

#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Wurm.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

const float HEADLINE[3] = {1, 0, 0};
const float PROMPT[3] = {0, 1, 1};

unsigned teamCount() {
    TeamManager* teams = g_moduleManager->getTeamManager();
    return teams ? teams->getTeamCount() : 99u;
}

// Two teams of one creature on a slab 16 x 16; the level list also names a
// level that is not there, which a draw must skip.
GameDataSet smallSlab() {
    GameDataSet data;
    data.solid("slab", gameBoxSolid(-8, -10, -8, 8, 0, 8))
        .level("island", {{"slab"}})
        .levelList({"island", "nowhere"})
        .teamList({{"A", 1}, {"B", 1}})
        .team("A", {"anna"})
        .team("B", {"bert"});
    return data;
}

} // namespace

TEST(RoundEnd, WalkingOffTheEdgeRemovesTeamsAndEnterStartsTheNextRound) {
    TestGame session(smallSlab(), TestGame::realLoop());
    ASSERT_TRUE(session.start());
    ASSERT_EQ(teamCount(), 2u);
    Team* a = g_moduleManager->getTeamManager()->getTeams().front();
    ASSERT_EQ(a->getName(), "A");
    ASSERT_TRUE(session.frames(5));

    // B's creature plays first and walks straight off the slab.
    EXPECT_EQ(session.frameText(0.8f, HEADLINE), "");
    session.key("W", true);
    ASSERT_TRUE(session.runUntil([] { return teamCount() == 1u; }));
    EXPECT_EQ(session.frameText(0.8f, HEADLINE), "Team A win!");
    EXPECT_EQ(session.frameText(0.1f, PROMPT), "Press ENTER for Next Round");
    std::vector<Wurm*> left = session.wurms();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->getWurmName(), "anna");
    EXPECT_TRUE(left[0]->isActive()); // the turn passed at once
    EXPECT_EQ(g_moduleManager->getCamera(), left[0]->followCamera);
    EXPECT_EQ(g_moduleManager->getTeamManager()->getTeams().front(), a);

    // The key is still held: the other creature follows it over the edge.
    ASSERT_TRUE(session.runUntil([] { return teamCount() == 0u; }));
    EXPECT_EQ(session.frameText(0.8f, HEADLINE), "You are all loosers!");
    EXPECT_EQ(session.frameText(0.1f, PROMPT), "Press ENTER for Next Round");
    EXPECT_TRUE(session.wurms().empty());
    EXPECT_EQ(g_moduleManager->getCamera(), nullptr);
    session.key("W", false);
    ASSERT_TRUE(session.frames(3));

    session.hold("Return");
    EXPECT_EQ(teamCount(), 2u);
    EXPECT_EQ(session.wurms().size(), 2u);
    EXPECT_EQ(session.frameText(0.8f, HEADLINE), "");
    EXPECT_NE(g_moduleManager->getCamera(), nullptr);
}

TEST(RoundEnd, EnterDoesNothingWhileTwoTeamsPlay) {
    TestGame session(smallSlab(), TestGame::realLoop());
    ASSERT_TRUE(session.start());
    SceneNode* root = g_moduleManager->getSceneRoot();
    std::vector<Wurm*> before = session.wurms();
    session.hold("Return");
    ASSERT_TRUE(session.frame());
    EXPECT_EQ(g_moduleManager->getSceneRoot(), root);
    EXPECT_EQ(session.wurms(), before);
}

namespace {

struct RunResult {
    int status;
    std::string errors;
};

// The game itself, started in a folder of bad data; a run that ever reached
// the frame loop would be ended by the timeout.
RunResult runGameIn(const TempDir& dir, const std::string& program) {
    std::string errorsFile = dir.path() + "/stderr.txt";
    // On a server of its own with the full-screen mode, where no box could be
    // drawn if one came: nothing here waits.
    std::string command = "cd '" + dir.path() +
                          "' && SDL_AUDIODRIVER=dummy timeout 20 '" KV_OWN_DISPLAY_SCRIPT "' '" + program +
                          "' 2>'" + errorsFile + "' >/dev/null";
    int status = std::system(command.c_str());
    std::string errors;
    if (FILE* f = std::fopen(errorsFile.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            errors.append(buffer, n);
        std::fclose(f);
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors};
}

} // namespace

TEST(ProgramStart, WithoutALoadableLevelTheGameEndsWithAMessage) {
    const std::string program = std::filesystem::absolute("../kelvastor").string();
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "no game program next to the data folder";
    const std::string slab = gameBoxSolid(-8, -10, -8, 8, 0, 8);
    struct Case {
        const char* what;
        GameDataSet data;
        const char* message;
    };
    const Case cases[] = {
        {"no level list", GameDataSet(), "no level names"},
        {"empty level list", GameDataSet().raw("level/levels.lev", "0"), "no level names"},
        {"negative count", GameDataSet().raw("level/levels.lev", "-3 island"), "no level names"},
        {"level files missing", GameDataSet().levelList({"gone", "lost"}), "none of the 2 levels"},
        {"no piece loads",
         GameDataSet().levelList({"bare"}).raw("level/bare.lev", "1 nothing 1 1 1 0 0 0 0 0 0"),
         "none of the 1 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.data.writeTo(dir);
        RunResult result = runGameIn(dir, program);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    }
}

TEST(RoundEnd, NextRoundWithoutALoadableLevelEndsTheGame) {
    GameDataSet data = smallSlab();
    data.teamList({{"A", 1}}); // one team: the round is over from the start
    TestGame session(data, TestGame::realLoop());
    ASSERT_TRUE(session.start());
    EXPECT_EQ(session.frameText(0.8f, HEADLINE), "Team A win!");
    std::remove("level/island.lev");
    session.key("Return", true);
    ASSERT_TRUE(session.frame());
    session.key("Return", false);
    EXPECT_FALSE(session.frame());
    EXPECT_EQ(session.loop().exitCode(), 1);
    EXPECT_EQ(g_moduleManager->getSceneRoot(), nullptr);
    EXPECT_EQ(g_moduleManager->getTeamManager(), nullptr);
}
