// Turns a level name into a playable scene: the root with the sky, the placed
// terrain pieces, the teams dropped onto the ground and the water last. The
// root it returns is registered and owned by the registry; the team manager
// registers itself. A loader is made around each load and holds nothing.
// The game's four text formats (level list, level file, team list, team file)
// are read here and nowhere else: the game, the data viewer, the tests and the
// fuzz targets all call these readers. Every reader takes a negative count as
// none and stops at the first entry that cannot be read.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class BoundingBox;
class SceneNode;
class csgObject;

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

    // One terrain piece of a level file: its solid and where the level puts it.
    struct PiecePlacement {
        std::string solid;
        double scale[3] = {1.0, 1.0, 1.0};
        double rotation[3] = {0.0, 0.0, 0.0}; // about X, Y and Z, radians
        double translation[3] = {0.0, 0.0, 0.0};
    };
    // One entry of the team list.
    struct TeamEntry {
        std::string name;
        int wurmCount = 0;
    };

    // Opens a data file for reading in the classic locale, whatever the
    // machine's settings; false when it does not open.
    static bool openText(std::ifstream* in, const std::string& path);
    // The level list: its names in file order.
    static std::vector<std::string> readLevelList(std::istream& in);
    // A level file: its pieces in file order. readLevelFile opens
    // "./level/" + name + ".lev" and is false when that does not open or the
    // name is refused (isDataName).
    static std::vector<PiecePlacement> readPlacements(std::istream& in);
    static bool readLevelFile(const std::string& levelName, std::vector<PiecePlacement>* pieces);
    // Loads "./csg/" + solid into piece and places it: scale, the rotations
    // about X, Y and Z, the translation, then its vertex arrays. False, with
    // the piece left empty, when the solid's name is refused or it does not
    // load.
    static bool placePiece(csgObject* piece, const PiecePlacement& placement);
    // The team list: its entries in file order.
    static std::vector<TeamEntry> readTeamList(std::istream& in);
    // A team file: appends its creature names; the colour is written only
    // when all three components are read.
    static void readTeamFile(std::istream& in, std::vector<std::string>* members, float* r, float* g,
                             float* b);

    // The colour of a team whose file gives none.
    static const float DEFAULT_COLOR[3];
    // More creatures than this in one team are not made.
    static constexpr int MAX_WURMS_PER_TEAM = 100;

private:
    static void addSky(SceneNode* root);
    static int addTerrainPieces(const std::vector<PiecePlacement>& pieces, SceneNode* root);
    static BoundingBox levelBoxOf(const SceneNode* root);
    void addTeams(const BoundingBox& levelBox);
};
