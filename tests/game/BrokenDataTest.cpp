// Every file the game opens, on a copy of the generated data, broken in each
// way a file breaks (missing, empty, cut short, random bytes of its length)
// and read by its own loader: the loader falls back as the game needs it to
// (no names, no pieces, an empty model, no texture, no stream) and never
// yields more than the whole file held. Then one file of each kind broken
// under the real start-up and frame loop: the game plays a turn on without
// what the file brought, or, where no level is left to play, stops with the
// clear message and status 1. Nothing crashes; under the sanitizers nothing
// reads astray or leaks.
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "csg/csgObject.h"
#include "game/GameLoader.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Weapon.h"
#include "game/WeaponSlot.h"
#include "game/WinMain.h"
#include "game/Wurm.h"
#include "platform/Fmod.h"
#include "platform/PlatformControl.h"
#include "render/MS3DModel.h"
#include "render/Texture.h"
#include "render/TextureLoader.h"
#include "render/TextureManager.h"
#include "support/TestGame.h"
#include "support/TurnPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind { LevelList, Level, Piece, Crater, TeamList, Team, Model, Animations, Texture, Sound, Music };
const char* nameOf(Kind kind) {
    const char* const NAMES[] = {"LevelList", "Level",      "Piece",   "Crater", "TeamList", "Team",
                                 "Model",     "Animations", "Texture", "Sound",  "Music"};
    return NAMES[static_cast<int>(kind)];
}
void PrintTo(Kind kind, std::ostream* out) {
    *out << nameOf(kind);
}

struct DataFile {
    const char* path;
    Kind kind;
    int slot; // the weapon whose turn opens the file (the bazooka's opens most)
};
void PrintTo(const DataFile& file, std::ostream* out) {
    *out << file.path;
}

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
    {"sound/music/pirate1.wav", Kind::Music, 0},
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

// The solids a level file names, in order, as the level loader reads them.
std::vector<std::string> piecesOf(const std::string& level) {
    std::vector<GameLoader::PiecePlacement> placements;
    GameLoader::readLevelFile(level, &placements);
    std::vector<std::string> pieces;
    for (const GameLoader::PiecePlacement& p : placements)
        pieces.push_back(p.solid);
    return pieces;
}

std::vector<std::string> levelNames() {
    std::vector<std::string> names;
    loadLevelList(&names);
    return names;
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
std::vector<MS3DModel*> modelsNamed(TestGame& game, const std::string& name) {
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

// The way a file breaks: what the loader gets in place of the generated file.
enum class Break { Missing, Empty, CutShort, RandomBytes };
const Break BREAKS[] = {Break::Missing, Break::Empty, Break::CutShort, Break::RandomBytes};
const char* const BREAK_NAMES[] = {"missing", "empty", "cut short", "random bytes"};

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Breaks the file in place; the bytes are the same on every run.
void breakFile(const std::string& path, const std::string& whole, Break how) {
    switch (how) {
    case Break::Missing:
        std::remove(path.c_str());
        break;
    case Break::Empty:
        writeBytes(path, "");
        break;
    case Break::CutShort:
        writeBytes(path, whole.substr(0, whole.size() / 2));
        break;
    case Break::RandomBytes: {
        std::mt19937 rng(static_cast<unsigned>(whole.size()));
        std::string noise(whole.size(), '\0');
        for (char& c : noise)
            c = static_cast<char>(rng() & 0xff);
        writeBytes(path, noise);
        break;
    }
    }
}

// A text file whose first word is no number gives its reader no count.
bool startsWithCount(const std::string& bytes) {
    std::istringstream in(bytes);
    int count = 0;
    return static_cast<bool>(in >> count);
}

// a is b, or b with entries missing at its end; the last one kept may be cut.
bool isCutShortOf(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() > b.size())
        return false;
    for (size_t i = 0; i + 1 < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

class BrokenData : public ::testing::TestWithParam<std::tuple<DataFile, bool>> {
protected:
    const DataFile& file() const { return std::get<0>(GetParam()); }
    bool cut() const { return std::get<1>(GetParam()); }

    // Levels and pieces are played where they are used: the level list is
    // cut down to the levels that open the file.
    int expectedPieces = -1;
    void aimLevelListAt(TestGame& game) {
        const std::string name = stem(file().path);
        if (file().kind == Kind::Level) {
            game.folder().writeFile("level/levels.lev", listText({name}));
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
            game.folder().writeFile("level/levels.lev", listText(using_));
        }
    }

    void checkWhatTheFileBrought(TestGame& game) {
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
                EXPECT_TRUE(model->triangles.empty()) << "a model that did not load draws nothing";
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
    TestGame game(TestGame::wholeGame());
    aimLevelListAt(game);
    ASSERT_TRUE(cut() ? game.folder().cutInHalf(file().path) : game.folder().removeFile(file().path));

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
        // A small view: the turn is about what the game does without the file.
        platformPushWindowEvent(PlatformWindowEvent::Resize, 160, 120);
        EXPECT_EQ(game.activeCount(), 1);
        TurnPlayer player(game);
        EXPECT_TRUE(player.playTurn(file().slot)) << "the turn did not pass";
        EXPECT_NE(player.lastTurnRecord().weapon, nullptr) << "no weapon taken";
        if (game.teamCount() >= 2) {
            EXPECT_EQ(game.activeCount(), 1);
        }
        std::printf(", turn of weapon %d played (%u shots, turn passed %d frames later)", file().slot + 1,
                    player.lastTurnRecord().shots, player.lastTurnRecord().waitFrames);
    } else {
        // Nobody to play: the round is over at once and Enter starts the next.
        const float red[3] = {1.0f, 0.0f, 0.0f};
        const std::string headline = game.frameText(0.8f, red);
        EXPECT_TRUE(headline == "You are all loosers!" || headline.find(" win!") != std::string::npos)
            << headline;
        game.hold("Return", 1);
        ASSERT_TRUE(game.running());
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

DataFile fileAt(const char* path) {
    for (const DataFile& f : FILES)
        if (std::string(f.path) == path)
            return f;
    return {path, Kind::Sound, 0};
}

// One file of each kind under the whole game, missing or cut in half: the
// kinds' loaders meet every break below; here the game shows it plays on.
INSTANTIATE_TEST_SUITE_P(OneFileOfEachKind, BrokenData,
                         ::testing::Values(std::make_tuple(fileAt("level/levels.lev"), false),
                                           std::make_tuple(fileAt("level/mainland.lev"), true),
                                           std::make_tuple(fileAt("csg/isle_a.csg"), false),
                                           std::make_tuple(fileAt("csg/sphere.csg"), false),
                                           std::make_tuple(fileAt("teams/teams.tm"), false),
                                           std::make_tuple(fileAt("teams/Pinkos.tm"), false),
                                           std::make_tuple(fileAt("mesh/wurm.ms3d"), true),
                                           std::make_tuple(fileAt("mesh/wurm.ani"), true),
                                           std::make_tuple(fileAt("textures/hud.tga"), false),
                                           std::make_tuple(fileAt("sound/sfx/Explosion1.wav"), true),
                                           std::make_tuple(fileAt("sound/music/pirate1.wav"), false)),
                         caseName);

// What a file gives its own loader, one line per entry read, in file order;
// empty when the loader refuses the file. The binary kinds give one line when
// they load.
std::vector<std::string> readByItsLoader(const DataFile& file) {
    const std::string name = stem(file.path);
    std::vector<std::string> lines;
    switch (file.kind) {
    case Kind::LevelList:
        loadLevelList(&lines);
        break;
    case Kind::Level: {
        std::vector<GameLoader::PiecePlacement> pieces;
        if (GameLoader::readLevelFile(name, &pieces))
            for (const GameLoader::PiecePlacement& p : pieces) {
                std::ostringstream line;
                line << p.solid;
                for (const double* triple : {p.scale, p.rotation, p.translation})
                    line << " " << triple[0] << " " << triple[1] << " " << triple[2];
                lines.push_back(line.str());
            }
        break;
    }
    case Kind::TeamList: {
        std::ifstream in;
        if (GameLoader::openText(&in, file.path))
            for (const GameLoader::TeamEntry& entry : GameLoader::readTeamList(in))
                lines.push_back(entry.name + " " + std::to_string(entry.wurmCount));
        break;
    }
    case Kind::Team: {
        const float unset = -1.0f;
        float rgb[3] = {unset, unset, unset};
        GameLoader loader;
        loader.loadTeam(name, &lines, &rgb[0], &rgb[1], &rgb[2]);
        if (rgb[0] != unset)
            lines.push_back("colour " + std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " +
                            std::to_string(rgb[2]));
        break;
    }
    case Kind::Animations: {
        MS3DModel model("<MilkShape Model>");
        if (model.load(name))
            for (const auto& animation : model.animations)
                lines.push_back(animation.first);
        break;
    }
    case Kind::Piece:
    case Kind::Crater: {
        csgObject solid;
        if (solid.load("./csg/" + name))
            lines.push_back(std::to_string(solid.getNumFaces()) + " faces");
        else
            EXPECT_EQ(solid.getNumFaces(), 0u) << "a solid that did not load keeps no faces";
        break;
    }
    case Kind::Model: {
        MS3DModel model("<MilkShape Model>");
        if (model.load(name))
            lines.push_back(std::to_string(model.triangles.size()) + " triangles");
        else
            EXPECT_TRUE(model.triangles.empty() && model.meshes.empty())
                << "a model that did not load is empty";
        break;
    }
    case Kind::Texture:
        if (Texture* texture = g_moduleManager->getTextureLoader()->loadTexture(name)) {
            lines.push_back("texture");
            delete texture;
        }
        break;
    case Kind::Sound:
    case Kind::Music:
        if (FSOUND_STREAM* stream = FSOUND_Stream_Open(file.path, FSOUND_2D, 0, 0)) {
            lines.push_back("stream");
            FSOUND_Stream_Close(stream);
        }
        break;
    }
    return lines;
}

bool isTextKind(Kind kind) {
    return kind == Kind::LevelList || kind == Kind::Level || kind == Kind::TeamList || kind == Kind::Team ||
           kind == Kind::Animations;
}

// The entries of a broken file, against those of the whole one.
void expectFallback(const DataFile& file, Break how, const std::string& whole,
                    const std::vector<std::string>& full, const std::vector<std::string>& broken) {
    const bool nothingToRead =
        how == Break::Missing || how == Break::Empty ||
        (how == Break::RandomBytes && (!isTextKind(file.kind) || !startsWithCount(whole)));
    if (!isTextKind(file.kind) && how == Break::CutShort) {
        // A sound cut short still plays what it has; every other binary file
        // is refused, since its records end before their counts.
        if (file.kind != Kind::Sound && file.kind != Kind::Music) {
            EXPECT_TRUE(broken.empty());
        }
        return;
    }
    if (nothingToRead) {
        EXPECT_TRUE(broken.empty()) << broken.front();
        return;
    }
    // Entries in a set (the animations) or in file order: never more than the
    // whole file held, and in order the same ones up to the cut.
    EXPECT_LE(broken.size(), full.size());
    if (how == Break::CutShort && file.kind != Kind::Animations) {
        EXPECT_TRUE(isCutShortOf(broken, full));
    }
}

// A table of its own: every generated file of the kind, in every way it breaks.
class BrokenFile : public ::testing::TestWithParam<Kind> {};

TEST_P(BrokenFile, ItsLoaderFallsBackInEveryWayItBreaks) {
    // A scratch copy of the data folder, the working directory, with the
    // modules the loaders take from the registry and the real sound layer.
    TestGame::Options options = TestGame::withDisplay();
    options.sound = TestGame::Sound::Real;
    TestGame data(options);
    ASSERT_TRUE(data.ok());
    int files = 0;
    for (const DataFile& file : FILES) {
        if (file.kind != GetParam())
            continue;
        ++files;
        const std::string whole = bytesOf(file.path);
        const std::vector<std::string> full = readByItsLoader(file);
        ASSERT_FALSE(full.empty()) << file.path << " does not load whole";
        for (Break how : BREAKS) {
            SCOPED_TRACE(std::string(file.path) + " " + BREAK_NAMES[static_cast<int>(how)]);
            breakFile(file.path, whole, how);
            expectFallback(file, how, whole, full, readByItsLoader(file));
            writeBytes(file.path, whole);
        }
    }
    EXPECT_GT(files, 0);
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
    return nameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BrokenFile,
                         ::testing::Values(Kind::LevelList, Kind::Level, Kind::Piece, Kind::Crater,
                                           Kind::TeamList, Kind::Team, Kind::Model, Kind::Animations,
                                           Kind::Texture, Kind::Sound, Kind::Music),
                         kindName);

// The table above has to follow the data: a file the generator adds is a file
// the game opens.
TEST(BrokenDataFiles, TheTableNamesEveryGeneratedFile) {
    TestGame game;
    std::set<std::string> listed;
    for (const DataFile& f : FILES)
        listed.insert(f.path);
    for (const std::string& f : game.folder().dataFiles())
        EXPECT_EQ(listed.count(f), 1u) << f << " is not in the table";
    EXPECT_EQ(listed.size(), game.folder().dataFiles().size());
}

} // namespace
