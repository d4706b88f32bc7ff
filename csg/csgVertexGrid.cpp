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
const double CELL_LIMIT = 2.0e9;

} // namespace

std::size_t csgVertexGrid::hashOf(const Cell& c) {
    std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::int64_t>(c.x)) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(c.y)) * 0xC2B2AE3D27D4EB4Full + (h << 6) +
         (h >> 2);
    h ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(c.z)) * 0x165667B19E3779F9ull + (h << 6) +
         (h >> 2);
    // Neighbouring cells differ in the low bits of their coordinates; the
    // table is indexed by the low bits of the hash, so the high ones are
    // folded in.
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

csgVertexGrid::Slot* csgVertexGrid::slotOf(const Cell& c) {
    if (slots.empty())
        return nullptr;
    for (std::size_t i = hashOf(c) & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
        Slot& slot = slots[i];
        if (!slot.used)
            return nullptr;
        if (slot.cell == c)
            return &slot;
    }
}

// A cell once used keeps its slot until clear(), even when its last vertex
// is forgotten, so no search ever has to step over a hole.
csgVertexGrid::Slot& csgVertexGrid::slotMadeFor(const Cell& c) {
    if (10 * (usedSlots + 1) > 7 * slots.size())
        grow();
    for (std::size_t i = hashOf(c) & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
        Slot& slot = slots[i];
        if (slot.used && slot.cell == c)
            return slot;
        if (!slot.used) {
            slot = Slot{c, nullptr, true};
            ++usedSlots;
            return slot;
        }
    }
}

void csgVertexGrid::grow() {
    std::vector<Slot> old;
    old.swap(slots);
    slots.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{Cell{0, 0, 0}, nullptr, false});
    for (const Slot& slot : old) {
        if (!slot.used)
            continue;
        for (std::size_t i = hashOf(slot.cell) & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1))
            if (!slots[i].used) {
                slots[i] = slot;
                break;
            }
    }
}

std::int32_t csgVertexGrid::cellCoordinate(double value) {
    const double cell = std::floor(value / CELL_SIZE);
    return static_cast<std::int32_t>(std::max(-CELL_LIMIT, std::min(CELL_LIMIT, cell)));
}

csgVertexGrid::Cell csgVertexGrid::cellOf(const Vector3d& p) {
    return Cell{cellCoordinate(p.x), cellCoordinate(p.y), cellCoordinate(p.z)};
}

void csgVertexGrid::clear() {
    std::vector<Slot>().swap(slots);
    usedSlots = 0;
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
    Slot* slot = slotOf(cellOf(p));
    if (!slot)
        return;
    for (csgVertex** link = &slot->first; *link; link = &(*link)->gridNext)
        if (*link == v) {
            csgVertex* gone = *link;
            *link = gone->gridNext;
            gone->gridNext = nullptr;
            return;
        }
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
        Slot& slot = slotMadeFor(cellOf(p));
        v->gridNext = slot.first;
        slot.first = v;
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
    for (std::int32_t x = low.x; x <= high.x; ++x)
        for (std::int32_t y = low.y; y <= high.y; ++y)
            for (std::int32_t z = low.z; z <= high.z; ++z) {
                const Slot* slot = slotOf(Cell{x, y, z});
                for (csgVertex* v = slot ? slot->first : nullptr; v; v = v->gridNext)
                    if ((!best || v->gridNumber < best->gridNumber) && v->position.equals(point))
                        best = v;
            }
    return best;
}
