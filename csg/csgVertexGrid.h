// A hash grid over a solid's vertex list that answers "the first vertex in the
// list that equals this point" without walking the whole list, which is what
// every cut point and copied corner of a difference asks. It borrows the list
// and indexes it lazily: vertices appended since the last lookup are picked up
// by the next one. A vertex taken out of the list must be forgotten first;
// moving or reordering vertices needs clear(). The cells are one flat table,
// each holding the first of its vertices, which link on to the next through
// csgVertex::gridNext: indexing a cut's new vertices takes no heap block per
// vertex or per cell.
#pragma once

#include "core/Vector3d.h"

#include <cstddef>
#include <cstdint>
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
        std::int32_t x, y, z;
        bool operator==(const Cell& other) const { return x == other.x && y == other.y && z == other.z; }
    };
    struct Slot {
        Cell cell;
        csgVertex* first;
        bool used;
    };

    static std::int32_t cellCoordinate(double value);
    static Cell cellOf(const Vector3d& p);
    static std::size_t hashOf(const Cell& c);
    void indexNewVertices(const std::vector<csgVertex*>& vertices);
    // The cell's slot, or null when no vertex was ever filed there.
    Slot* slotOf(const Cell& c);
    Slot& slotMadeFor(const Cell& c);
    void grow();

    // Each indexed vertex carries a number that grows along the list
    // (csgVertex::gridNumber), so the lowest of several matches is the first
    // in the list however the list has shrunk since. Numbers below
    // firstNumber were given before the last clear() and mean nothing.
    std::vector<Slot> slots;
    std::size_t usedSlots = 0;
    std::size_t indexed = 0;
    std::uint64_t nextNumber = 1;
    std::uint64_t firstNumber = 1;
};
