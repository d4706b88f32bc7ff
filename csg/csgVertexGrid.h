// A hash grid over a solid's vertex list that answers "the first vertex in the
// list that equals this point" without walking the whole list, which is what
// every cut point and copied corner of a difference asks. It borrows the list
// and indexes it lazily: vertices appended since the last lookup are picked up
// by the next one. A vertex taken out of the list must be forgotten first;
// moving or reordering vertices needs clear().
#pragma once

#include "core/Vector3d.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class csgVertex;

class csgVertexGrid {
public:
    // The vertex of lowest list index whose position equals() the point, or
    // null: the same answer a walk over the list from the front gives.
    csgVertex* find(const std::vector<csgVertex*>& vertices, const Vector3d& point);
    void clear();
    // Indexes every vertex of the list: their numbers then grow along it.
    void indexAll(const std::vector<csgVertex*>& vertices) { indexNewVertices(vertices); }
    // Before v leaves the list (the rest keeping their order).
    void forget(const csgVertex* v);

private:
    struct Cell {
        std::int64_t x, y, z;
        bool operator==(const Cell& other) const { return x == other.x && y == other.y && z == other.z; }
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };

    static std::int64_t cellCoordinate(double value);
    static Cell cellOf(const Vector3d& p);
    void indexNewVertices(const std::vector<csgVertex*>& vertices);

    // Each indexed vertex carries a number that grows along the list
    // (csgVertex::gridNumber), so the lowest of several matches is the first
    // in the list however the list has shrunk since. Numbers below
    // firstNumber were given before the last clear() and mean nothing.
    std::unordered_map<Cell, std::vector<csgVertex*>, CellHash> cells;
    std::size_t indexed = 0;
    std::uint64_t nextNumber = 1;
    std::uint64_t firstNumber = 1;
};
