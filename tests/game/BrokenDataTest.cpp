// Every file the game opens, missing and cut in half, on a copy of the
// generated data: the real start-up and frame loop either play a turn on
// (what the file brought is left out: a model draws nothing, a texture is
// not bound, a sound is silent, a broken terrain piece is skipped) or, where
// no level is left to play, stop with the clear message and status 1.
// Nothing crashes; under the sanitizers nothing reads astray or leaks.
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Weapon.h"
#include "game/WeaponSlot.h"
#include "game/Wurm.h"
#include "render/MS3DModel.h"
#include "render/TextureManager.h"
#include "support/HardenGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind { LevelList, Level, Piece, Crater, TeamList, Team, Model, Animations, Texture, Sound };

struct DataFile {
    const char* path;
    Kind kind;
    int slot; // the weapon whose turn opens the file (the bazooka's opens most)
};

const DataFile FILES[] = {
    {"level/levels.lev", Kind::LevelList, 0},
    {"level/archipelago.lev", Kind::Level, 0},
    {"level/mainland.lev", Kind::Level, 0},
    {"level/twinpeaks.lev", Kind::Level, 0},
    {"csg/isle_a.csg", Kind::Piece, 0},
    {"csg/isle_b.csg", Kind::Piece, 0},
    {"csg/mainland_east.csg", Kind::Piece, 0},
    {"csg/mainland_west.csg", Kind::Piece, 0},
    {"csg/rock_stack.csg", Kind::Piece, 0},
    {"csg/sphere.csg", Kind::Crater, 0},
    {"csg/sphereDynamite.csg", Kind::Crater, 2},
    {"csg/shotgunsphere.csg", Kind::Crater, 1},
    {"teams/teams.tm", Kind::TeamList, 0},
    {"teams/Bluebells.tm", Kind::Team, 0},
    {"teams/Mossbacks.tm", Kind::Team, 0},
    {"teams/Pinkos.tm", Kind::Team, 0},
    {"mesh/sky.ms3d", Kind::Model, 0},
    {"mesh/wurm.ms3d", Kind::Model, 0},
    {"mesh/wurm.ani", Kind::Animations, 0},
    {"mesh/bazooka.ms3d", Kind::Model, 0},
    {"mesh/shotgun.ms3d", Kind::Model, 1},
    {"mesh/dynamite.ms3d", Kind::Model, 2},
    {"mesh/beamer.ms3d", Kind::Model, 3},
    {"mesh/airstrike.ms3d", Kind::Model, 4},
    {"mesh/rocket.ms3d", Kind::Model, 0},
    {"mesh/dynamiteprojectile.ms3d", Kind::Model, 2},
    {"textures/beamer.tga", Kind::Texture, 3},
    {"textures/dynamite.tga", Kind::Texture, 2},
    {"textures/explosion.tga", Kind::Texture, 0},
    {"textures/font.tga", Kind::Texture, 0},
    {"textures/hud.tga", Kind::Texture, 0},
    {"textures/rocket.tga", Kind::Texture, 0},
    {"textures/sky.tga", Kind::Texture, 0},
    {"textures/smoke.tga", Kind::Texture, 0},
    {"textures/terrain_earth.tga", Kind::Texture, 0},
    {"textures/terrain_grass.tga", Kind::Texture, 0},
    {"textures/terrain_sand.tga", Kind::Texture, 0},
    {"textures/water.tga", Kind::Texture, 0},
    {"textures/weapon_khaki.tga", Kind::Texture, 4},
    {"textures/weapon_metal.tga", Kind::Texture, 1},
    {"textures/weapon_wood.tga", Kind::Texture, 1},
    {"textures/wurm_eye.tga", Kind::Texture, 0},
    {"textures/wurm_skin.tga", Kind::Texture, 0},
    {"sound/music/pirate1.wav", Kind::Sound, 0},
    {"sound/sfx/Explosion1.wav", Kind::Sound, 0},
    {"sound/sfx/Missile.wav", Kind::Sound, 0},
    {"sound/sfx/ROCKETPOWERRELEASE.wav", Kind::Sound, 0},
    {"sound/sfx/ROCKETPOWERUP.wav", Kind::Sound, 0},
    {"sound/sfx/ShotGunFire.wav", Kind::Sound, 1},
    {"sound/sfx/Teleport.wav", Kind::Sound, 3},
    {"sound/sfx/WORMSPRING.wav", Kind::Sound, 0},
    {"sound/sfx/Walk.wav", Kind::Sound, 0},
    {"sound/sfx/bomber.wav", Kind::Sound, 4},
    {"sound/sfx/fuse.wav", Kind::Sound, 2},
};

std::string stem(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    return path.substr(slash + 1, dot - slash - 1);
}

std::vector<std::string> words(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string w; in >> w;)
        all.push_back(w);
    return all;
}

// The solids a level file names, in order (a name, then nine numbers).
std::vector<std::string> piecesOf(const std::string& level) {
    std::vector<std::string> w = words("level/" + level + ".lev");
    std::vector<std::string> pieces;
    for (size_t i = 1; i < w.size(); i += 10)
        pieces.push_back(w[i]);
    return pieces;
}

std::vector<std::string> levelNames() {
    std::vector<std::string> w = words("level/levels.lev");
    return std::vector<std::string>(w.begin() + (w.empty() ? 0 : 1), w.end());
}

std::string listText(const std::vector<std::string>& names) {
    std::string text = std::to_string(names.size()) + "\n";
    for (const std::string& n : names)
        text += n + "\n";
    return text;
}

const char* const WEAPON_MODELS[] = {"bazooka", "shotgun", "dynamite", "beamer", "airstrike"};

// The models in the scene that came from the named file; empty for the
// projectiles, which exist only in flight.
std::vector<MS3DModel*> modelsNamed(HardenGame& game, const std::string& name) {
    std::vector<MS3DModel*> models;
    if (name == "sky")
        models.push_back(dynamic_cast<MS3DModel*>(game.root()->children.front()));
    if (name == "wurm")
        for (Wurm* w : game.wurms())
            models.push_back(w->getModel());
    for (int k = 0; k < 5; ++k)
        if (name == WEAPON_MODELS[k])
            for (Team* team : game.teams()->getTeams())
                models.push_back(team->weaponSlots[k]->weapon->model);
    return models;
}

class BrokenData : public ::testing::TestWithParam<std::tuple<DataFile, bool>> {
protected:
    const DataFile& file() const { return std::get<0>(GetParam()); }
    bool cut() const { return std::get<1>(GetParam()); }

    // Levels and pieces are played where they are used: the level list is
    // cut down to the levels that open the file.
    int expectedPieces = -1;
    void aimLevelListAt(HardenGame& game) {
        const std::string name = stem(file().path);
        if (file().kind == Kind::Level) {
            game.writeFile("level/levels.lev", listText({name}));
        } else if (file().kind == Kind::Piece) {
            std::vector<std::string> using_;
            for (const std::string& level : levelNames()) {
                std::vector<std::string> pieces = piecesOf(level);
                if (std::count(pieces.begin(), pieces.end(), name) > 0) {
                    using_.push_back(level);
                    expectedPieces =
                        static_cast<int>(pieces.size() - std::count(pieces.begin(), pieces.end(), name));
                    break;
                }
            }
            ASSERT_FALSE(using_.empty()) << "no level uses " << name;
            game.writeFile("level/levels.lev", listText(using_));
        }
    }

    void checkWhatTheFileBrought(HardenGame& game) {
        const std::string name = stem(file().path);
        switch (file().kind) {
        case Kind::Piece:
            // Missing or broken, the piece is left out; the others stand.
            EXPECT_EQ(static_cast<int>(game.terrain().size()), expectedPieces);
            break;
        case Kind::TeamList:
            if (!cut()) {
                EXPECT_EQ(game.teamCount(), 0u);
            }
            break;
        case Kind::Team:
            if (!cut()) {
                for (Team* team : game.teams()->getTeams())
                    EXPECT_NE(team->getName(), name);
            }
            break;
        case Kind::Model:
            for (MS3DModel* model : modelsNamed(game, name)) {
                ASSERT_NE(model, nullptr);
                EXPECT_EQ(model->numTriangles, 0) << "a model that did not load draws nothing";
            }
            break;
        case Kind::Animations:
            for (Wurm* w : game.wurms())
                EXPECT_TRUE(cut() || w->getModel()->animations.empty());
            break;
        case Kind::Texture:
            EXPECT_EQ(g_moduleManager->getTextureManager()->getTexture(name), nullptr);
            break;
        default:
            break;
        }
    }
};

TEST_P(BrokenData, GameStartsAndPlaysOnOrEndsWithTheMessage) {
    HardenGame game;
    aimLevelListAt(game);
    ASSERT_TRUE(cut() ? game.cutInHalf(file().path) : game.removeFile(file().path));

    ::testing::internal::CaptureStderr();
    const bool started = game.start();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    const bool noLevelLeft = !cut() && (file().kind == Kind::LevelList || file().kind == Kind::Level);
    std::printf("%s %s: ", file().path, cut() ? "cut in half" : "missing");
    if (!started) {
        std::printf("stops: %s", errors.c_str());
        EXPECT_TRUE(noLevelLeft) << errors;
        EXPECT_EQ(game.loop().exitCode(), 1);
        EXPECT_NE(errors.find("Kelvastor: "), std::string::npos);
        EXPECT_NE(errors.find("\"level/levels.lev\""), std::string::npos);
        EXPECT_EQ(g_moduleManager, nullptr);
        return;
    }
    EXPECT_FALSE(noLevelLeft);
    ASSERT_NE(game.root(), nullptr);
    checkWhatTheFileBrought(game);
    const std::vector<size_t> facesBefore = game.terrainFaces();
    std::printf("plays: %zu pieces, %u teams, %zu creatures", game.terrain().size(), game.teamCount(),
                game.wurms().size());

    if (game.teamCount() >= 2) {
        EXPECT_EQ(game.activeCount(), 1);
        EXPECT_TRUE(game.playTurn(file().slot)) << "the turn did not pass";
        EXPECT_NE(game.lastTurnRecord().weapon, nullptr) << "no weapon taken";
        if (game.teamCount() >= 2) {
            EXPECT_EQ(game.activeCount(), 1);
        }
        std::printf(", turn of weapon %d played (%u shots, turn passed %d frames later)", file().slot + 1,
                    game.lastTurnRecord().shots, game.lastTurnRecord().waitFrames);
    } else {
        // Nobody to play: the round is over at once and Enter starts the next.
        const float red[3] = {1.0f, 0.0f, 0.0f};
        const std::string headline = game.frameText(0.8f, red);
        EXPECT_TRUE(headline == "You are all loosers!" || headline.find(" win!") != std::string::npos)
            << headline;
        game.holdFrames("Return", 1);
        ASSERT_TRUE(game.started());
        EXPECT_NE(game.root(), nullptr);
        std::printf(", round over (\"%s\"), next round started", headline.c_str());
    }
    std::string why;
    EXPECT_TRUE(game.terrainClosed(&why)) << why;
    if (file().kind == Kind::Crater && !cut()) {
        EXPECT_EQ(game.terrainFaces(), facesBefore) << "no crater without its solid";
    }
    std::printf("\n");

    // Escape held ends the game as a player ends it.
    game.key("Escape", true);
    EXPECT_FALSE(game.frame());
    EXPECT_EQ(game.loop().exitCode(), 0);
}

std::string caseName(const ::testing::TestParamInfo<BrokenData::ParamType>& info) {
    std::string name = std::get<0>(info.param).path;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + (std::get<1>(info.param) ? "_cut" : "_missing");
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BrokenData,
                         ::testing::Combine(::testing::ValuesIn(FILES), ::testing::Bool()), caseName);

// The table above has to follow the data: a file the generator adds is a file
// the game opens.
TEST(BrokenDataFiles, TheTableNamesEveryGeneratedFile) {
    HardenGame game;
    std::set<std::string> listed;
    for (const DataFile& f : FILES)
        listed.insert(f.path);
    for (const std::string& f : game.dataFiles())
        EXPECT_EQ(listed.count(f), 1u) << f << " is not in the table";
    EXPECT_EQ(listed.size(), game.dataFiles().size());
}

} // namespace
