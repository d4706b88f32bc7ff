/*
 * Parses the game's text files and builds or tears down a round. loadLevel reads the placements,
 * hangs sky and terrain under a new root, registers and updates it, measures the terrain and
 * passes that box to the teams; the water follows. The readers work on any stream, apart from the
 * opening of files. The root and the team manager are shared through the module registry, where
 * deleteRound finds them again.
 */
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

// A count read as a signed number: negative or unreadable means no entries.
int readCount(std::istream& in) {
    int count = 0;
    if (!(in >> count) || count < 0)
        return 0;
    return count;
}

// Every name of every format is read here: a name is one word.
bool readName(std::istream& in, std::string* name) {
    return static_cast<bool>(in >> *name);
}

bool readTriple(std::istream& in, double* v) {
    return static_cast<bool>(in >> v[0] >> v[1] >> v[2]);
}

// Ten words in fixed order: the name, then three triples. The chain stops at the first failure and
// may leave piece half overwritten, so it counts only when this returns true.
bool readPiece(std::istream& in, GameLoader::PiecePlacement* piece) {
    return readName(in, &piece->solid) && readTriple(in, piece->scale) && readTriple(in, piece->rotation) &&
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

bool GameLoader::openText(std::ifstream* in, const std::string& path) {
    in->open(path);
    in->imbue(std::locale::classic());
    return in->is_open();
}

std::vector<std::string> GameLoader::readLevelList(std::istream& in) {
    std::vector<std::string> names;
    int count = readCount(in);
    std::string name;
    for (int i = 0; i < count && readName(in, &name); ++i)
        names.push_back(name);
    return names;
}

std::vector<GameLoader::PiecePlacement> GameLoader::readPlacements(std::istream& in) {
    std::vector<PiecePlacement> pieces;
    int count = readCount(in);
    // One p serves all entries: a successful readPiece has overwritten every field, so nothing
    // carries over from the entry before.
    PiecePlacement p;
    for (int i = 0; i < count && readPiece(in, &p); ++i)
        pieces.push_back(p);
    return pieces;
}

bool GameLoader::readLevelFile(const std::string& levelName, std::vector<PiecePlacement>* pieces) {
    std::ifstream in;
    // The name is tested first, so a refused one never becomes a path; on failure pieces stays as
    // it was.
    if (!isDataName(levelName) || !openText(&in, "./level/" + levelName + ".lev"))
        return false;
    *pieces = readPlacements(in);
    return true;
}

bool GameLoader::placePiece(csgObject* piece, const PiecePlacement& p) {
    if (!isDataName(p.solid) || !piece->load("./csg/" + p.solid))
        return false;
    // The steps do not commute: the scale applies along the solid's own axes while it is still
    // unrotated, and the translation comes after both. The arrays are built last so that they hold
    // the placed geometry.
    piece->scale(p.scale[0], p.scale[1], p.scale[2]);
    piece->rotateX(p.rotation[0]);
    piece->rotateY(p.rotation[1]);
    piece->rotateZ(p.rotation[2]);
    piece->translate(p.translation[0], p.translation[1], p.translation[2]);
    piece->buildArrays();
    return true;
}

std::vector<GameLoader::TeamEntry> GameLoader::readTeamList(std::istream& in) {
    std::vector<TeamEntry> teams;
    int count = readCount(in);
    TeamEntry entry;
    // A count of zero or less is still listed here; addTeams skips it.
    for (int i = 0; i < count && readName(in, &entry.name) && in >> entry.wurmCount; ++i)
        teams.push_back(entry);
    return teams;
}

void GameLoader::readTeamFile(std::istream& in, std::vector<std::string>* members, float* r, float* g,
                              float* b) {
    int count = readCount(in);
    std::string name;
    // The count is tested before each read, so the loop stops right at the colour. If the names
    // break off early the stream has failed and the colour is not read either.
    for (int i = 0; i < count && readName(in, &name); ++i)
        members->push_back(name);
    // Read into locals because a failed extraction can write 0 to its target, which would spoil
    // the caller's default colour.
    float red, green, blue;
    if (in >> red >> green >> blue) {
        *r = red;
        *g = green;
        *b = blue;
    }
}

SceneNode* GameLoader::loadRandomLevel(const std::vector<std::string>& names) {
    if (names.empty())
        return nullptr;
    size_t first = static_cast<size_t>(crtRand()) % names.size();
    // With 4 names and first = 2 the order is 2, 3, 0, 1: each entry gets one try.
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
    // Frees what the deletions above handed over, so nothing pending reaches the next round.
    DeferredDeletion::flush();
}

SceneNode* GameLoader::loadLevel(std::string levelName) {
    std::vector<PiecePlacement> pieces;
    // Read before anything is made, so a failure here has nothing to undo.
    if (!readLevelFile(levelName, &pieces))
        return nullptr;
    SceneNode* root = new SceneNode("root");
    addSky(root);
    // A level without terrain has no ground to stand on: it fails the load.
    if (addTerrainPieces(pieces, root) == 0) {
        delete root;
        return nullptr;
    }
    // From here on the registry owns the root, and no later step fails the load.
    g_moduleManager->setSceneRoot(root);
    root->update();
    BoundingBox levelBox = levelBoxOf(root);

    // Registers itself, and addTeams fetches it from there, so it must be made first; the first
    // turn waits until the teams are queued.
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

// Returns how many pieces were placed. One that fails is dropped and the others still go in, so
// loadLevel gives up only at 0.
int GameLoader::addTerrainPieces(const std::vector<PiecePlacement>& pieces, SceneNode* root) {
    int loaded = 0;
    for (const PiecePlacement& p : pieces) {
        csgObject* piece = new csgObject();
        if (!placePiece(piece, p)) {
            delete piece;
            continue;
        }
        root->addChild(piece);
        ++loaded;
    }
    return loaded;
}

BoundingBox GameLoader::levelBoxOf(const SceneNode* root) {
    // The pieces' local boxes already hold their placed geometry.
    BoundingBox box;
    // Only the terrain counts: the sky is also a child of the root and must not widen the box the
    // teams are given.
    for (SceneNode* child : root->children)
        if (child->asCsgObject())
            box.merge(*child->localBox);
    return box;
}

void GameLoader::addTeams(const BoundingBox& levelBox) {
    std::ifstream in;
    // Without the team list the level still loads, only with no teams.
    if (!openText(&in, "teams/teams.tm"))
        return;
    TeamManager* manager = g_moduleManager->getTeamManager();
    for (const TeamEntry& entry : readTeamList(in)) {
        // A team without creatures would take a turn that nothing ends.
        if (entry.wurmCount <= 0)
            continue;
        std::vector<std::string> members;
        // Set anew for each team, so a file without a colour gives white and not the previous
        // team's colour.
        float r = DEFAULT_COLOR[0], g = DEFAULT_COLOR[1], b = DEFAULT_COLOR[2];
        loadTeam(entry.name, &members, &r, &g, &b);
        if (members.empty())
            continue;
        // The count is the one number no entry of the file bounds.
        unsigned count = static_cast<unsigned>(std::min(entry.wurmCount, MAX_WURMS_PER_TEAM));
        Team* team = new Team(entry.name, &levelBox, r, g, b, members, count);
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
    // A refused name or a missing file leaves members empty, which makes addTeams skip the team.
    if (isDataName(teamName) && openText(&in, "teams/" + teamName + ".tm"))
        readTeamFile(in, members, r, g, b);
}
