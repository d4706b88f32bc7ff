/*
 * Loads rounds from small sets of data files and checks which nodes, teams and creatures come out,
 * also when files are missing, short, malformed or named outside their folder. A GameDataSet
 * collects the files, a TestGame is built on them, and a load then fills the scene root, team
 * manager and camera slots of the module manager, which the tests read back. A level that cannot
 * load must leave the root and team slots null, whereas a bad team is dropped and the level still
 * loads.
 */
#include "support/TestGame.h"

#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "csg/csgObject.h"
#include "game/GameLoader.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/WaterNode.h"
#include "game/WinMain.h"
#include "game/Wurm.h"
#include "platform/Win32Api.h"
#include "render/MS3DModel.h"

#include <gtest/gtest.h>

namespace {

// A flat slab 100 units square with its top at height 0, and two teams of two creatures. Tests add
// to this set or replace single files in it.
GameDataSet twoTeams() {
    GameDataSet data;
    data.solid("slab", gameBoxSolid(-50, -10, -50, 50, 0, 50))
        .level("flat", {{"slab"}})
        .levelList({"flat"})
        .teamList({{"Red", 2}, {"Blue", 2}})
        .team("Red", {"r0", "r1"}, 1, 0, 0)
        .team("Blue", {"b0", "b1"}, 0, 0, 1);
    return data;
}

} // namespace

TEST(GameLoader, MissingFirstSolidLeavesSkyTheOtherPieceCreaturesThenWater) {
    GamePiece missing{"nothing"};
    GamePiece moved{"slab"};
    // Moves the slab to x from 150 to 250, away from the origin, so a drop position reveals which
    // box was used.
    moved.translation[0] = 200;
    GameDataSet data = twoTeams();
    data.level("holes", {missing, moved});
    TestGame world(data);
    SceneNode* root = world.load("holes");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(g_moduleManager->getSceneRoot(), root);
    EXPECT_EQ(root->getName(), "root");

    const std::vector<SceneNode*>& c = root->children;
    // Sky, one piece, four creatures, water. The piece that was not found leaves no empty place,
    // so the loaded one sits at index 1.
    ASSERT_EQ(c.size(), 1u + 1u + 4u + 1u);
    EXPECT_NE(dynamic_cast<MS3DModel*>(c[0]), nullptr);
    ASSERT_NE(c[1]->asCsgObject(), nullptr);
    // Creatures follow the order of the team list, then the order of names within a team.
    const char* names[] = {"r0", "r1", "b0", "b1"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(c[2 + i]->asWurm(), nullptr);
        EXPECT_EQ(c[2 + i]->asWurm()->getWurmName(), names[i]);
        // Dropped inside the box of the piece that loaded.
        EXPECT_GE(c[2 + i]->getPosition().x, 150.0f);
        EXPECT_LE(c[2 + i]->getPosition().x, 250.0f);
    }
    EXPECT_NE(dynamic_cast<WaterNode*>(c.back()), nullptr);
    EXPECT_EQ(c.back()->getName(), "Water");

    ASSERT_NE(world.teams(), nullptr);
    EXPECT_EQ(world.teams()->getTeamCount(), 2u);
    EXPECT_FLOAT_EQ(world.teamNamed("Blue")->color[2], 1.0f);
    // The team file gives three colour values; the fourth component has to come out as 1.
    EXPECT_FLOAT_EQ(world.teamNamed("Blue")->color[3], 1.0f);
}

// A count larger than the names present stops at the end of the file: "3 dan eve" adds two names
// and finds no colour. A missing file changes nothing.
TEST(GameLoader, LoadTeamAppendsNamesAndWritesTheColourOnlyWhenRead) {
    GameDataSet data;
    data.raw("teams/Full.tm", "2 ann bob 0.5 0.25 0.125")
        .raw("teams/NoColour.tm", "1 cid")
        .raw("teams/Short.tm", "3 dan eve")
        .raw("teams/Negative.tm", "-4 fay 0.1 0.2 0.3");
    TestGame world(data);
    GameLoader loader;
    struct Case {
        const char* team;
        std::vector<std::string> names;
        float r;
    };
    const Case cases[] = {
        {"Full", {"keep", "ann", "bob"}, 0.5f},
        {"NoColour", {"keep", "cid"}, 9.0f},
        {"Short", {"keep", "dan", "eve"}, 9.0f},
        {"Negative", {"keep"}, 9.0f}, // "fay" is taken as the colour: not a number
        {"Missing", {"keep"}, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team);
        std::vector<std::string> members = {"keep"};
        // 9 lies outside the colours used in the files, so finding it afterwards proves the loader
        // did not write.
        float r = 9.0f, g = 9.0f, b = 9.0f;
        loader.loadTeam(c.team, &members, &r, &g, &b);
        // "keep" was there before the call and must still come first, because names are appended
        // and the list is not cleared.
        EXPECT_EQ(members, c.names);
        EXPECT_FLOAT_EQ(r, c.r);
    }
}

// The leading count is an upper limit. "1 hills valley" yields one name, "3 hills valley" yields
// the two that exist, and a negative or unreadable count yields none.
TEST(GameLoader, LevelListReadsNamesInOrderAndStopsAtWhatIsNotThere) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"2 hills valley", {"hills", "valley"}},
        {"3 hills valley", {"hills", "valley"}}, // short: no repeated last entry
        {"1 hills valley", {"hills"}},
        {"-2 hills valley", {}},
        {"", {}},
        {"many hills", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestGame world(GameDataSet().raw("level/levels.lev", c.text));
        std::vector<std::string> names;
        loadLevelList(&names);
        EXPECT_EQ(names, c.names);
    }
    // No list file at all gives the same empty result as an empty one.
    TestGame empty{GameDataSet()};
    std::vector<std::string> none;
    loadLevelList(&none);
    EXPECT_TRUE(none.empty());
}

// Failing to get any piece fails the level, but one loaded piece is enough: "3 slab ..." with a
// single entry still loads. Team faults cost the team concerned, so with A unusable only B is
// left.
TEST(GameLoader, BadLevelsFailCleanlyAndBadTeamsAreLeftOut) {
    const std::string slab = gameBoxSolid(-50, -10, -50, 50, 0, 50);
    // One piece: the name of a solid followed by nine numbers. A piece with fewer numbers counts
    // as truncated.
    const std::string good = "1 slab 1 1 1 0 0 0 0 0 0";
    struct Case {
        const char* what;
        std::string level; // "" leaves the level file missing
        std::string teamList;
        std::vector<std::pair<std::string, std::string>> teamFiles;
        bool loads;
        std::vector<std::string> teams; // left in the team manager
    };
    const Case cases[] = {
        {"missing level file", "", "1 A 1", {{"A", "1 a 1 0 0"}}, false, {}},
        {"no piece loads",
         "2 none 1 1 1 0 0 0 0 0 0 gone 1 1 1 0 0 0 0 0 0",
         "1 A 1",
         {{"A", "1 a"}},
         false,
         {}},
        {"negative piece count", "-1 slab 1 1 1 0 0 0 0 0 0", "1 A 1", {{"A", "1 a"}}, false, {}},
        {"truncated piece", "1 slab 1 1 1 0 0", "1 A 1", {{"A", "1 a"}}, false, {}},
        {"garbage count", "lots slab", "1 A 1", {{"A", "1 a"}}, false, {}},
        {"short piece list", "3 slab 1 1 1 0 0 0 0 0 0", "1 A 1", {{"A", "1 a"}}, true, {"A"}},
        {"missing team file", good, "2 A 1 B 1", {{"B", "1 b"}}, true, {"B"}},
        {"team without names", good, "2 A 1 B 1", {{"A", "0 0 1 0"}, {"B", "1 b"}}, true, {"B"}},
        {"negative names count", good, "2 A 1 B 1", {{"A", "-3 a"}, {"B", "1 b"}}, true, {"B"}},
        {"negative creature count", good, "2 A -2 B 1", {{"A", "1 a"}, {"B", "1 b"}}, true, {"B"}},
        {"zero creature count", good, "2 A 0 B 1", {{"A", "1 a"}, {"B", "1 b"}}, true, {"B"}},
        {"short team list", good, "3 A 1", {{"A", "1 a"}}, true, {"A"}},
        {"huge creature count", good, "1 A 2000000000", {{"A", "1 a"}}, true, {"A"}},
        {"negative team count", good, "-1 A 1", {{"A", "1 a"}}, true, {}},
        {"missing team list", good, "", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDataSet data;
        data.solid("slab", slab);
        if (!c.level.empty())
            data.raw("level/bad.lev", c.level);
        if (!c.teamList.empty())
            data.raw("teams/teams.tm", c.teamList);
        for (const auto& file : c.teamFiles)
            data.raw("teams/" + file.first + ".tm", file.second);
        TestGame world(data);
        SceneNode* root = world.load("bad");
        EXPECT_EQ(root != nullptr, c.loads);
        if (!c.loads) {
            // A failed load may not leave a half-built round behind, so both slots are checked
            // before the case ends. There is no team manager to look at after that.
            EXPECT_EQ(g_moduleManager->getSceneRoot(), nullptr);
            EXPECT_EQ(g_moduleManager->getTeamManager(), nullptr);
            continue;
        }
        std::vector<std::string> teams;
        for (Team* t : world.teams()->getTeams())
            teams.push_back(t->getName());
        EXPECT_EQ(teams, c.teams);
        // Some cases load without a team, so having no active creature is allowed, but two at once
        // are not.
        EXPECT_LE(world.activeCount(), 1);
        // The round must also run after bad teams were left out, even when no team remains.
        world.frames(3);
    }
}

TEST(GameLoader, TeamWithoutColourGetsTheDefaultNotThePreviousTeams) {
    GameDataSet data = twoTeams();
    // Replaces both team files. Red comes first in the list and has a full colour, so if its
    // values carried over, Blue would come out red instead of the default.
    data.team("Red", {"r0"}, 1, 0, 0).raw("teams/Blue.tm", "1 b0");
    TestGame world(data);
    ASSERT_NE(world.load("flat"), nullptr);
    Team* blue = world.teamNamed("Blue");
    ASSERT_NE(blue, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(blue->color[i], GameLoader::DEFAULT_COLOR[i]);
}

TEST(GameLoader, LevelWithoutGroundUnderTheBoxGivesUpTheDrop) {
    // The only piece lies far below the death height: no drop point has ground.
    GameDataSet data = twoTeams();
    GamePiece sunk{"slab"};
    // Lowers the top of the slab from 0 to -500.
    sunk.translation[1] = -500;
    data.level("sunk", {sunk});
    TestGame world(data);
    // The load itself still succeeds. Teams whose creatures found no place are gone, and with no
    // creature there is no camera either.
    ASSERT_NE(world.load("sunk"), nullptr);
    EXPECT_EQ(world.teams()->getTeamCount(), 0u);
    EXPECT_TRUE(world.wurms().empty());
    EXPECT_EQ(g_moduleManager->getCamera(), nullptr);
}

TEST(GameLoader, RandomLevelSkipsLevelsThatDoNotLoad) {
    GameDataSet data = twoTeams();
    // This level file exists but lists no piece, so it fails differently from the level with no
    // file at all.
    data.raw("level/empty.lev", "0");
    struct Case {
        std::vector<std::string> names;
        bool loads;
    };
    const Case cases[] = {
        {{"flat"}, true},
        {{"missing", "flat", "empty"}, true},
        {{"empty", "missing"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        // Several seeds vary the random choice, so the result should not depend on which name is
        // tried first.
        for (unsigned seed = 1; seed <= 3; ++seed) {
            TestGame world(data);
            crtSrand(seed);
            SceneNode* root = GameLoader::loadRandomLevel(c.names);
            EXPECT_EQ(root != nullptr, c.loads);
            // Covers both outcomes: on failure root is null and the registry slot has to be null
            // as well.
            EXPECT_EQ(g_moduleManager->getSceneRoot(), root);
            if (root) {
                EXPECT_EQ(world.teams()->getTeamCount(), 2u);
            }
        }
    }
}

TEST(GameLoader, DeletingTheRoundClearsTheRegistrySlots) {
    TestGame world(twoTeams());
    ASSERT_NE(world.load("flat"), nullptr);
    // Runs a frame first, so the round is deleted after it has been in play and not just loaded.
    world.frame();
    GameLoader::deleteRound();
    EXPECT_EQ(g_moduleManager->getSceneRoot(), nullptr);
    EXPECT_EQ(g_moduleManager->getTeamManager(), nullptr);
    EXPECT_EQ(g_moduleManager->getCamera(), nullptr);
    // A second round on the same registry.
    ASSERT_NE(world.load("flat"), nullptr);
    world.frame();
    // Exactly one active creature in the second round: nothing of the first may still count.
    EXPECT_EQ(world.activeCount(), 1);
}

TEST(GameLoader, NamesThatLeaveTheirFolderAreRefusedLikeMissingFiles) {
    // Every bad name would find a loadable file if it were followed: a solid,
    // a level and a team file wait in a folder beside the data folders.
    struct Case {
        const char* what;
        // Builds the bad name from the data directory and a file name. The directory matters just
        // for the absolute case; the others are relative.
        std::string (*name)(const std::string& dir, const std::string& file);
    };
    const Case cases[] = {
        {"climbs", [](const std::string&, const std::string& f) { return "../outside/" + f; }},
        {"climbs after a dot", [](const std::string&, const std::string& f) { return "./../outside/" + f; }},
        {"climbs out of a subfolder",
         [](const std::string&, const std::string& f) { return "sub/../../outside/" + f; }},
        {"climbs the Windows way",
         [](const std::string&, const std::string& f) { return "..\\outside\\" + f; }},
        {"absolute", [](const std::string& dir, const std::string& f) { return dir + "/outside/" + f; }},
    };
    // The seventh number moves the piece 200 along x, so its box would reach 250, while the good
    // slab ends at 50. The check against 100 below separates them.
    const std::string piece = " 1 1 1 0 0 0 200 0 0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDataSet data = twoTeams();
        data.raw("outside/slab.csg", gameBoxSolid(-50, -10, -50, 50, 0, 50))
            .raw("outside/far.lev", "1 slab 1 1 1 0 0 0 0 0 0")
            .raw("outside/Rogue.tm", "1 rogue 0 1 0");
        // The subfolder must really exist in each data folder, otherwise the path through "sub/.."
        // could fail for that reason alone and prove nothing.
        for (const char* folder : {"csg", "level", "teams"})
            data.raw(std::string(folder) + "/sub/keep", "");
        TestGame world(data);
        const std::string dir = world.dir().path();
        // Written once the world exists, because the absolute case needs the path of its
        // directory. The bad piece is listed first and the good one second, so refusing the first
        // must not stop the reading.
        world.dir().write("level/mixed.lev", "2 " + c.name(dir, "slab") + piece + " slab 1 1 1 0 0 0 0 0 0");
        world.dir().write("teams/teams.tm", "2 " + c.name(dir, "Rogue") + " 1 Blue 2");

        // Tried before anything is loaded, so a non-null scene root afterwards could only come
        // from this name.
        EXPECT_EQ(world.load(c.name(dir, "far")), nullptr);
        EXPECT_EQ(g_moduleManager->getSceneRoot(), nullptr);

        SceneNode* root = world.load("mixed");
        ASSERT_NE(root, nullptr);
        int pieces = 0;
        for (SceneNode* child : root->children)
            if (child->asCsgObject()) {
                ++pieces;
                EXPECT_LT(child->localBox->max.x, 100.0f); // the good piece, not the one moved away
            }
        EXPECT_EQ(pieces, 1);
        ASSERT_NE(world.teams(), nullptr);
        // Rogue is listed first and has a valid file outside the folder; dropping it leaves Blue
        // with its two creatures.
        ASSERT_EQ(world.teams()->getTeamCount(), 1u);
        EXPECT_EQ(world.teams()->getTeams().front()->getName(), "Blue");
        EXPECT_EQ(world.wurms().size(), 2u);
    }
}
