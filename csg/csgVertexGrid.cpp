#include "csg/csgVertexGrid.h"

#include "csg/csgVertex.h"

#include <algorithm>
#include <cmath>

namespace {

// Terrain pieces are some hundred units across with corners a fraction of a
// unit apart; a cell of a quarter unit holds a handful of them.
const double CELL_SIZE = 0.25;
// Twice the equals() tolerance, so rounding in the subtraction can never move
// a matching vertex out of the cells a lookup visits.
const double SEARCH_MARGIN = 2.0 * Vector3d::SAME_POINT;
// Far-out coordinates share the outermost cell instead of overflowing; the
// exact test still tells their vertices apart.
const double CELL_LIMIT = 4.0e18;

} // namespace

std::size_t csgVertexGrid::CellHash::operator()(const Cell& c) const {
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

std::int64_t csgVertexGrid::cellCoordinate(double value) {
    const double cell = std::floor(value / CELL_SIZE);
    return static_cast<std::int64_t>(std::max(-CELL_LIMIT, std::min(CELL_LIMIT, cell)));
}

csgVertexGrid::Cell csgVertexGrid::cellOf(const Vector3d& p) {
    return Cell{cellCoordinate(p.x), cellCoordinate(p.y), cellCoordinate(p.z)};
}

void csgVertexGrid::clear() {
    cells.clear();
    indexed = 0;
    firstNumber = nextNumber;
}

void csgVertexGrid::forget(const csgVertex* v) {
    if (v->gridNumber < firstNumber)
        return;
    --indexed;
    const Vector3d& p = v->position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return;
    const auto cell = cells.find(cellOf(p));
    if (cell == cells.end())
        return;
    std::vector<csgVertex*>& list = cell->second;
    list.erase(std::remove(list.begin(), list.end(), v), list.end());
    if (list.empty())
        cells.erase(cell);
}

void csgVertexGrid::indexNewVertices(const std::vector<csgVertex*>& vertices) {
    if (indexed > vertices.size())
        clear();
    for (; indexed < vertices.size(); ++indexed) {
        csgVertex* v = vertices[indexed];
        v->gridNumber = nextNumber++;
        const Vector3d& p = v->position;
        // A vertex with a NaN or infinite coordinate equals nothing.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        cells[cellOf(p)].push_back(v);
    }
}

csgVertex* csgVertexGrid::find(const std::vector<csgVertex*>& vertices, const Vector3d& point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return nullptr;
    indexNewVertices(vertices);
    const Cell low{cellCoordinate(point.x - SEARCH_MARGIN), cellCoordinate(point.y - SEARCH_MARGIN),
                   cellCoordinate(point.z - SEARCH_MARGIN)};
    const Cell high{cellCoordinate(point.x + SEARCH_MARGIN), cellCoordinate(point.y + SEARCH_MARGIN),
                    cellCoordinate(point.z + SEARCH_MARGIN)};
    csgVertex* best = nullptr;
    for (std::int64_t x = low.x; x <= high.x; ++x)
        for (std::int64_t y = low.y; y <= high.y; ++y)
            for (std::int64_t z = low.z; z <= high.z; ++z) {
                const auto cell = cells.find(Cell{x, y, z});
                if (cell == cells.end())
                    continue;
                for (csgVertex* v : cell->second)
                    if ((!best || v->gridNumber < best->gridNumber) && v->position.equals(point))
                        best = v;
            }
    return best;
}
