// Turns a level name into a playable scene: the root with the sky, the placed
// terrain pieces, the teams dropped onto the ground and the water last. The
// root it returns is registered and owned by the registry; the team manager
// registers itself. A loader is made around each load and holds nothing.
// Every reader takes a negative count as none and stops at the first entry
// that cannot be read.
#pragma once

#include <string>
#include <vector>

class BoundingBox;
class SceneNode;

class GameLoader {
public:
    GameLoader();
    ~GameLoader();
    GameLoader(const GameLoader&) = delete;
    GameLoader& operator=(const GameLoader&) = delete;

    // Null, with nothing registered or left behind, when the level file does
    // not open or none of its terrain pieces loads.
    SceneNode* loadLevel(std::string levelName);
    // Appends the team's creature names; the colour is written only when all
    // three components are read. A missing file changes nothing.
    void loadTeam(std::string teamName, std::vector<std::string>* members, float* r, float* g, float* b);
    // A round's level: one draw of crtRand modulo the list size names the
    // first level tried; one that does not load is skipped for the names after
    // it, round the list. Null when the list is empty or no level loads.
    static SceneNode* loadRandomLevel(const std::vector<std::string>& names);
    // Ends a round: the scene first (every node with it), then the team
    // manager, each registry slot cleared as its object goes.
    static void deleteRound();

    // The colour of a team whose file gives none.
    static const float DEFAULT_COLOR[3];
    // More creatures than this in one team are not made.
    static constexpr int MAX_WURMS_PER_TEAM = 100;

private:
    static void addSky(SceneNode* root);
    static int addTerrainPieces(std::istream& in, SceneNode* root);
    static BoundingBox levelBoxOf(const SceneNode* root);
    void addTeams(const BoundingBox& levelBox);
};
