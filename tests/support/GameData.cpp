/*
 * Turns pieces, names and teams into the text of game data files and holds it in memory until it
 * is written out. The list formats start with a count line followed by that many entries. The
 * GameDataSet methods choose the relative path and hand the text to raw(), which returns the set
 * so that calls can be chained. Nothing reaches the disk before writeTo().
 */
#include "support/GameData.h"

#include "support/TempDir.h"

#include <sstream>

// A corner line holds x, y, z and two texture coordinates, x / 10 and z / 10: a box from (0, 0, 0)
// to (10, 5, 20) writes corner 6 as "10 5 20 1 2". The faces point outwards only when x0 < x1, y0
// < y1 and z0 < z1, as swapping one pair reverses the winding.
std::string gameBoxSolid(float x0, float y0, float z0, float x1, float y1, float z1) {
    const float corners[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1},
                                 {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}};
    // Counter-clockwise seen from outside: top, bottom, -z, +z, -x, +x.
    const int faces[12][3] = {{4, 7, 6}, {4, 6, 5}, {0, 1, 2}, {0, 2, 3}, {0, 4, 5}, {0, 5, 1},
                              {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
    std::ostringstream out;
    out << "1\n8\n";
    for (const auto& c : corners)
        out << c[0] << ' ' << c[1] << ' ' << c[2] << ' ' << c[0] / 10 << ' ' << c[2] / 10 << '\n';
    out << "12\n";
    for (const auto& f : faces)
        out << f[0] << ' ' << f[1] << ' ' << f[2] << '\n';
    out << "ground\n";
    return out.str();
}

std::string gameLevelText(const std::vector<GamePiece>& pieces) {
    std::ostringstream out;
    out << pieces.size() << '\n';
    for (const GamePiece& p : pieces) {
        // A piece named floor with default values gives "floor 1 1 1 0 0 0 0 0 0"; a space inside
        // the name would shift the fields.
        out << p.solid;
        for (const double* triple : {p.scale, p.rotation, p.translation})
            out << ' ' << triple[0] << ' ' << triple[1] << ' ' << triple[2];
        out << '\n';
    }
    return out.str();
}

std::string gameListText(const std::vector<std::string>& names) {
    std::ostringstream out;
    out << names.size() << '\n';
    for (const std::string& n : names)
        out << n << '\n';
    return out.str();
}

std::string gameTeamListText(const std::vector<GameTeamEntry>& teams) {
    std::ostringstream out;
    out << teams.size() << '\n';
    for (const GameTeamEntry& t : teams)
        out << t.name << ' ' << t.wurmCount << '\n';
    return out.str();
}

std::string gameTeamFileText(const std::vector<std::string>& names, float r, float g, float b) {
    // std::to_string prints six decimals, so the default colour of team() becomes "1.000000
    // 0.000000 0.000000".
    return gameListText(names) + std::to_string(r) + ' ' + std::to_string(g) + ' ' + std::to_string(b) + '\n';
}

GameDataSet& GameDataSet::raw(const std::string& relative, const std::string& text) {
    // Entries keep their call order, and a path added twice is written twice.
    files.emplace_back(relative, text);
    return *this;
}

GameDataSet& GameDataSet::solid(const std::string& name, const std::string& text) {
    return raw("csg/" + name + ".csg", text);
}

GameDataSet& GameDataSet::level(const std::string& name, const std::vector<GamePiece>& pieces) {
    return raw("level/" + name + ".lev", gameLevelText(pieces));
}

GameDataSet& GameDataSet::levelList(const std::vector<std::string>& names) {
    return raw("level/levels.lev", gameListText(names));
}

GameDataSet& GameDataSet::teamList(const std::vector<GameTeamEntry>& teams) {
    return raw("teams/teams.tm", gameTeamListText(teams));
}

GameDataSet& GameDataSet::team(const std::string& name, const std::vector<std::string>& members, float r,
                               float g, float b) {
    return raw("teams/" + name + ".tm", gameTeamFileText(members, r, g, b));
}

void GameDataSet::writeTo(const TempDir& dir) const {
    for (const auto& file : files)
        dir.write(file.first, file.second);
}
