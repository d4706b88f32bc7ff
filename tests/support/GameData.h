// Small hand-made game data for gameplay tests: box-shaped terrain solids,
// level files, the level list, the team list and team files, written as text
// below a folder in the formats the loaders read.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct GamePiece {
    std::string solid;
    double scale[3] = {1.0, 1.0, 1.0};
    double rotation[3] = {0.0, 0.0, 0.0};
    double translation[3] = {0.0, 0.0, 0.0};
};

struct GameTeamEntry {
    std::string name;
    int wurmCount;
};

// A closed box from (x0, y0, z0) to (x1, y1, z1) with every face pointing out.
std::string gameBoxSolid(float x0, float y0, float z0, float x1, float y1, float z1);
std::string gameLevelText(const std::vector<GamePiece>& pieces);
std::string gameListText(const std::vector<std::string>& names);
std::string gameTeamListText(const std::vector<GameTeamEntry>& teams);
std::string gameTeamFileText(const std::vector<std::string>& names, float r, float g, float b);

class TempDir;

// Writes the usual files of a playable test level below dir: "csg/<solid>.csg"
// for each solid, "level/<level>.lev", the level list and the teams.
struct GameDataSet {
    std::vector<std::pair<std::string, std::string>> files; // relative path, content

    GameDataSet& solid(const std::string& name, const std::string& text);
    GameDataSet& level(const std::string& name, const std::vector<GamePiece>& pieces);
    GameDataSet& levelList(const std::vector<std::string>& names);
    GameDataSet& teamList(const std::vector<GameTeamEntry>& teams);
    GameDataSet& team(const std::string& name, const std::vector<std::string>& members, float r = 1.0f,
                      float g = 0.0f, float b = 0.0f);
    GameDataSet& raw(const std::string& relative, const std::string& text);
    void writeTo(const TempDir& dir) const;
};
