#include "tools/TerrainBuilder.h"

#include "tools/Noise.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

const char* const TerrainBuilder::EARTH_TEXTURE = "terrain_earth";
const char* const TerrainBuilder::GRASS_TEXTURE = "terrain_grass";
const char* const TerrainBuilder::SAND_TEXTURE = "terrain_sand";

namespace {
// World units per texture repeat on every terrain face.
const double TEXTURE_SPAN = 16.0;
// Height of the band under a wall's rim.
const double RIM_BAND = 0.5;

double smoothStep(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Writes the faces of one piece, sharing vertex records within a group and
// turning every triangle so that its front faces the given outward direction.
class PieceEmitter {
public:
    PieceEmitter() {
        earth = csg.addGroup(TerrainBuilder::EARTH_TEXTURE);
        grass = csg.addGroup(TerrainBuilder::GRASS_TEXTURE);
        sand = csg.addGroup(TerrainBuilder::SAND_TEXTURE);
    }

    struct Corner {
        Vec3 position;
        double u, v;
    };

    void triangle(int group, Corner a, Corner b, Corner c, const Vec3& outward) {
        if ((b.position - a.position).cross(c.position - a.position).dot(outward) < 0.0)
            std::swap(b, c);
        csg.addFace(group, index(group, a), index(group, b), index(group, c));
    }

    CsgWriter csg;
    int earth, grass, sand;

private:
    int index(int group, const Corner& c) {
        auto key = std::make_tuple(group, c.position.x, c.position.y, c.position.z, c.u, c.v);
        auto it = known.find(key);
        if (it != known.end())
            return it->second;
        int i = csg.addVertex(group, c.position, c.u, c.v);
        known.emplace(key, i);
        return i;
    }

    std::map<std::tuple<int, double, double, double, double, double>, int> known;
};

PieceEmitter::Corner flatCorner(const Vec3& p) {
    return {p, p.x / TEXTURE_SPAN, p.z / TEXTURE_SPAN};
}

PieceEmitter::Corner wallCorner(const Vec3& p, bool alongX) {
    return {p, (alongX ? p.x : p.z) / TEXTURE_SPAN, p.y / TEXTURE_SPAN};
}

struct Cell {
    Vec3 top[4], bottom[4]; // corners (i, k), (i + 1, k), (i + 1, k + 1), (i, k + 1)
};

// A cell's edge: the neighbour's offset and the two corners on that edge.
struct Side {
    int di, dk, a, b;
};
const Side SIDES[4] = {{-1, 0, 0, 3}, {1, 0, 1, 2}, {0, -1, 0, 1}, {0, 1, 3, 2}};

// The top (grass, sand on the shore, earth where it is steep) and the bottom of one cell.
void addSurfaces(PieceEmitter& out, const Cell& cell, bool alternate, double coastHeight) {
    // Alternate the diagonal so the hills do not all lean one way.
    static const int plain[2][3] = {{0, 1, 2}, {0, 2, 3}}, other[2][3] = {{0, 1, 3}, {1, 2, 3}};
    const Vec3* q = cell.top;
    const Vec3* b = cell.bottom;
    for (const auto& t : alternate ? other : plain) {
        Vec3 n = (q[t[1]] - q[t[0]]).cross(q[t[2]] - q[t[0]]).normalized();
        double top = std::max({q[t[0]].y, q[t[1]].y, q[t[2]].y});
        int group = std::fabs(n.y) < 0.5 ? out.earth : (top < coastHeight + 2.5 ? out.sand : out.grass);
        out.triangle(group, flatCorner(q[t[0]]), flatCorner(q[t[1]]), flatCorner(q[t[2]]), Vec3(0, 1, 0));
        out.triangle(out.earth, flatCorner(b[t[0]]), flatCorner(b[t[1]]), flatCorner(b[t[2]]),
                     Vec3(0, -1, 0));
    }
}

void addWall(PieceEmitter& out, const Cell& cell, const Side& s) {
    bool alongX = s.dk != 0;
    Vec3 outward(s.di, 0, s.dk);
    // A thin band under the rim keeps the wall's large faces away from the top
    // corners, whose normals (area-weighted) would otherwise tilt sideways and
    // darken the shore and the seam between two pieces.
    const Vec3 band(0, RIM_BAND, 0);
    const Vec3 rows[3][2] = {{cell.top[s.a], cell.top[s.b]},
                             {cell.top[s.a] - band, cell.top[s.b] - band},
                             {cell.bottom[s.a], cell.bottom[s.b]}};
    for (int r = 0; r < 2; ++r) {
        const Vec3 &ua = rows[r][0], &ub = rows[r][1], &la = rows[r + 1][0], &lb = rows[r + 1][1];
        out.triangle(out.earth, wallCorner(ua, alongX), wallCorner(ub, alongX), wallCorner(lb, alongX),
                     outward);
        out.triangle(out.earth, wallCorner(ua, alongX), wallCorner(lb, alongX), wallCorner(la, alongX),
                     outward);
    }
}
} // namespace

TerrainBuilder::TerrainBuilder(const Params& params) : p(params) {
    shapeFootprint();
    removeDiagonalTouches();
    fillEnclosedWater();
    computeHeights();
}

bool TerrainBuilder::cellIncluded(int i, int k) const {
    if (i < 0 || k < 0 || i >= p.cellsX || k >= p.cellsZ)
        return false;
    return cells[size_t(k) * p.cellsX + i] != 0;
}

Vec3 TerrainBuilder::topPoint(int i, int k) const {
    return {(i - p.cellsX * 0.5) * p.cellSize, heightAt(i, k), (k - p.cellsZ * 0.5) * p.cellSize};
}

// Positive inside the island's blob, about 1 at its heart; x and z run over -1..1.
double TerrainBuilder::shapeValue(double x, double z) const {
    Noise noise(p.seed);
    double d = std::sqrt(x * x + z * z);
    double wobble = noise.fbm(float(x * 2.0 + 7.0), float(z * 2.0 + 3.0), 3) - 0.5;
    return 1.0 - d + 0.55 * wobble;
}

void TerrainBuilder::shapeFootprint() {
    cells.assign(size_t(p.cellsX) * p.cellsZ, 0);
    for (int k = 0; k < p.cellsZ; ++k)
        for (int i = 0; i < p.cellsX; ++i) {
            double x = (i + 0.5) / p.cellsX * 2.0 - 1.0, z = (k + 0.5) / p.cellsZ * 2.0 - 1.0;
            cells[size_t(k) * p.cellsX + i] = shapeValue(x, z) > 0.08 ? 1 : 0;
        }
}

// Two land cells that touch only at a corner would make the walls meet in an
// edge shared by four faces; filling the gap keeps every solid a clean manifold.
void TerrainBuilder::removeDiagonalTouches() {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int k = 0; k + 1 < p.cellsZ; ++k)
            for (int i = 0; i + 1 < p.cellsX; ++i) {
                bool a = cellIncluded(i, k), b = cellIncluded(i + 1, k);
                bool c = cellIncluded(i, k + 1), d = cellIncluded(i + 1, k + 1);
                if ((a && d && !b && !c) || (b && c && !a && !d)) {
                    cells[size_t(k) * p.cellsX + i] = 1;
                    cells[size_t(k) * p.cellsX + i + 1] = 1;
                    cells[size_t(k + 1) * p.cellsX + i] = 1;
                    cells[size_t(k + 1) * p.cellsX + i + 1] = 1;
                    changed = true;
                }
            }
    }
}

// A lake inside an island would be a shaft without ground: a creature dropped
// into it would fall forever, so enclosed water becomes land.
void TerrainBuilder::fillEnclosedWater() {
    std::vector<char> outside(cells.size(), 0);
    std::vector<std::pair<int, int>> todo;
    for (int k = 0; k < p.cellsZ; ++k)
        for (int i = 0; i < p.cellsX; ++i)
            if ((i == 0 || k == 0 || i == p.cellsX - 1 || k == p.cellsZ - 1) && !cellIncluded(i, k))
                todo.push_back({i, k});
    while (!todo.empty()) {
        auto [i, k] = todo.back();
        todo.pop_back();
        if (i < 0 || k < 0 || i >= p.cellsX || k >= p.cellsZ || cellIncluded(i, k))
            continue;
        size_t at = size_t(k) * p.cellsX + i;
        if (outside[at])
            continue;
        outside[at] = 1;
        todo.push_back({i + 1, k});
        todo.push_back({i - 1, k});
        todo.push_back({i, k + 1});
        todo.push_back({i, k - 1});
    }
    for (size_t at = 0; at < cells.size(); ++at)
        if (!outside[at])
            cells[at] = 1;
}

void TerrainBuilder::computeHeights() {
    Noise hills(p.seed * 31u + 5u);
    heights.assign(size_t(p.cellsX + 1) * (p.cellsZ + 1), p.coastHeight);
    for (int k = 0; k <= p.cellsZ; ++k)
        for (int i = 0; i <= p.cellsX; ++i) {
            double x = double(i) / p.cellsX * 2.0 - 1.0, z = double(k) / p.cellsZ * 2.0 - 1.0;
            double inland = smoothStep(0.1, 0.85, shapeValue(x, z));
            double bumps = hills.fbm(float(i) * 0.18f, float(k) * 0.18f, 4);
            double profile = inland * ((1.0 - p.hilliness) + p.hilliness * bumps * 1.6);
            double h = p.coastHeight + (p.peakHeight - p.coastHeight) * std::clamp(profile, 0.0, 1.0);
            // Float-rounded heights print short and read back exactly.
            heights[size_t(k) * (p.cellsX + 1) + i] = double(float(h));
        }
}

CsgWriter TerrainBuilder::buildPiece(int firstColumn, int endColumn) const {
    PieceEmitter out;
    auto inPiece = [&](int i, int k) { return i >= firstColumn && i < endColumn && cellIncluded(i, k); };
    for (int k = 0; k < p.cellsZ; ++k)
        for (int i = firstColumn; i < endColumn; ++i) {
            if (!inPiece(i, k))
                continue;
            Cell cell;
            const int corner[4][2] = {{i, k}, {i + 1, k}, {i + 1, k + 1}, {i, k + 1}};
            for (int c = 0; c < 4; ++c) {
                cell.top[c] = topPoint(corner[c][0], corner[c][1]);
                cell.bottom[c] = Vec3(cell.top[c].x, p.bottomY, cell.top[c].z);
            }
            addSurfaces(out, cell, (i + k) % 2 != 0, p.coastHeight);
            // Walls on the edges towards water or towards the next piece.
            for (const Side& side : SIDES)
                if (!inPiece(i + side.di, k + side.dk))
                    addWall(out, cell, side);
        }
    return out.csg;
}
