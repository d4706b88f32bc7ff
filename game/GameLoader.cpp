#include "game/GameLoader.h"

#include "core/BoundingBox.h"
#include "core/DataName.h"
#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "csg/csgObject.h"
#include "game/DeferredDeletion.h"
#include "game/Hud.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/WaterNode.h"
#include "platform/Win32Api.h"
#include "render/MS3DModel.h"

#include <algorithm>
#include <fstream>
#include <locale>

namespace {

// Data files are read in the classic locale whatever the machine's settings.
bool openText(std::ifstream* in, const std::string& path) {
    in->open(path);
    in->imbue(std::locale::classic());
    return in->is_open();
}

// A count read as a signed number: negative or unreadable means no entries.
int readCount(std::istream& in) {
    int count = 0;
    if (!(in >> count) || count < 0)
        return 0;
    return count;
}

struct PiecePlacement {
    std::string solid;
    double scale[3];
    double rotation[3];
    double translation[3];
};

bool readTriple(std::istream& in, double* v) {
    return static_cast<bool>(in >> v[0] >> v[1] >> v[2]);
}

bool readPiece(std::istream& in, PiecePlacement* piece) {
    return (in >> piece->solid) && readTriple(in, piece->scale) && readTriple(in, piece->rotation) &&
           readTriple(in, piece->translation);
}

} // namespace

const float GameLoader::DEFAULT_COLOR[3] = {1.0f, 1.0f, 1.0f};

GameLoader::GameLoader() {
    debugLog("Construktor GameLoader\n");
}

GameLoader::~GameLoader() {
    debugLog("Destruktor GameLoader\n");
}

SceneNode* GameLoader::loadRandomLevel(const std::vector<std::string>& names) {
    if (names.empty())
        return nullptr;
    size_t first = static_cast<size_t>(crtRand()) % names.size();
    for (size_t i = 0; i < names.size(); ++i) {
        GameLoader loader;
        if (SceneNode* root = loader.loadLevel(names[(first + i) % names.size()]))
            return root;
    }
    return nullptr;
}

void GameLoader::deleteRound() {
    // Whatever a dying node handed over goes before the scene it came from.
    DeferredDeletion::flush();
    delete g_moduleManager->getSceneRoot();
    g_moduleManager->setSceneRoot(nullptr);
    if (Hud* hud = g_moduleManager->getHud())
        hud->setWeaponList(nullptr); // it points into a team's slots
    delete g_moduleManager->getTeamManager();
    g_moduleManager->setTeamManager(nullptr);
    DeferredDeletion::flush();
}

SceneNode* GameLoader::loadLevel(std::string levelName) {
    std::ifstream in;
    if (!isDataName(levelName) || !openText(&in, "./level/" + levelName + ".lev"))
        return nullptr;
    SceneNode* root = new SceneNode("root");
    addSky(root);
    // A level without terrain has no ground to stand on: it fails the load.
    if (addTerrainPieces(in, root) == 0) {
        delete root;
        return nullptr;
    }
    g_moduleManager->setSceneRoot(root);
    root->update();
    BoundingBox levelBox = levelBoxOf(root);

    TeamManager* manager = new TeamManager();
    addTeams(levelBox);
    manager->startFirstTurn();

    WaterNode* water = new WaterNode();
    water->setPosition(0.0f, 0.0f, 0.0f);
    root->addChild(water);
    return root;
}

void GameLoader::addSky(SceneNode* root) {
    MS3DModel* sky = new MS3DModel("<MilkShape Model>");
    if (!sky->load("sky"))
        debugLog("Can't load Sky \n");
    // Kept even when empty, so the sky is always the root's first child.
    root->addChild(sky);
}

int GameLoader::addTerrainPieces(std::istream& in, SceneNode* root) {
    int count = readCount(in);
    int loaded = 0;
    PiecePlacement p;
    for (int i = 0; i < count && readPiece(in, &p); ++i) {
        if (!isDataName(p.solid))
            continue;
        csgObject* piece = new csgObject();
        if (!piece->load("./csg/" + p.solid)) {
            delete piece;
            continue;
        }
        root->addChild(piece);
        piece->scale(p.scale[0], p.scale[1], p.scale[2]);
        piece->rotateX(p.rotation[0]);
        piece->rotateY(p.rotation[1]);
        piece->rotateZ(p.rotation[2]);
        piece->translate(p.translation[0], p.translation[1], p.translation[2]);
        piece->buildArrays();
        ++loaded;
    }
    return loaded;
}

BoundingBox GameLoader::levelBoxOf(const SceneNode* root) {
    // The pieces' local boxes already hold their placed geometry.
    BoundingBox box;
    for (SceneNode* child : root->children)
        if (child->asCsgObject())
            box.merge(*child->localBox);
    return box;
}

void GameLoader::addTeams(const BoundingBox& levelBox) {
    std::ifstream in;
    if (!openText(&in, "teams/teams.tm"))
        return;
    TeamManager* manager = g_moduleManager->getTeamManager();
    int count = readCount(in);
    std::string teamName;
    int wurmCount = 0;
    for (int i = 0; i < count && in >> teamName >> wurmCount; ++i) {
        // A team without creatures would take a turn that nothing ends.
        if (wurmCount <= 0)
            continue;
        std::vector<std::string> members;
        float r = DEFAULT_COLOR[0], g = DEFAULT_COLOR[1], b = DEFAULT_COLOR[2];
        loadTeam(teamName, &members, &r, &g, &b);
        if (members.empty())
            continue;
        // The count is the one number no entry of the file bounds.
        unsigned count = static_cast<unsigned>(std::min(wurmCount, MAX_WURMS_PER_TEAM));
        Team* team = new Team(teamName, &levelBox, r, g, b, members, count);
        if (team->getWurms().empty()) {
            delete team; // no drop point found ground
            continue;
        }
        manager->addTeam(team);
    }
}

void GameLoader::loadTeam(std::string teamName, std::vector<std::string>* members, float* r, float* g,
                          float* b) {
    std::ifstream in;
    if (!isDataName(teamName) || !openText(&in, "teams/" + teamName + ".tm"))
        return;
    int count = readCount(in);
    std::string name;
    for (int i = 0; i < count && in >> name; ++i)
        members->push_back(name);
    float red, green, blue;
    if (in >> red >> green >> blue) {
        *r = red;
        *g = green;
        *b = blue;
    }
}
