// How often each directed edge round a cut is used by a face, for the passes
// that close the surface after it. An edge away from the cut is not in the
// table and counts as matched by its reverse. A value built from the faces
// handed to it; it borrows their vertices and keeps only their addresses.
#pragma once

#include "csg/csgPolygon.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

class csgVertex;

// The table is one flat array probed in a row: the mends count some thousand
// edges a round, and a node per edge was most of a round's cost.
class csgEdgeCounts {
public:
    struct Entry {
        const csgVertex* from;
        const csgVertex* to;
        int count;
    };

    // places: each with face(), the face whose edges count; nearCut(v): whether
    // the edges at v are round the cut.
    template <typename Places, typename NearCut> csgEdgeCounts(const Places& places, NearCut nearCut) {
        size_t room = 16;
        while (room < 6 * places.size())
            room *= 2;
        slots.assign(room, Entry{nullptr, nullptr, 0});
        for (const auto& place : places) {
            const csgPolygon* f = place.face();
            const csgVertex* corner[3] = {f->getA(), f->getB(), f->getC()};
            for (int k = 0; k < 3; ++k) {
                const csgVertex* from = corner[k];
                const csgVertex* to = corner[(k + 1) % 3];
                if (nearCut(from) || nearCut(to))
                    ++slotOf(from, to).count;
            }
        }
    }
    bool counted(const csgVertex* from, const csgVertex* to) const { return countOf(from, to) != 0; }
    int countOf(const csgVertex* from, const csgVertex* to) const {
        for (size_t i = firstSlot(from, to);; i = (i + 1) & (slots.size() - 1)) {
            const Entry& e = slots[i];
            if (e.count == 0)
                return 0;
            if (e.from == from && e.to == to)
                return e.count;
        }
    }
    // Used more often than its reverse; never for an edge away from the cut.
    bool overused(const csgVertex* from, const csgVertex* to) const {
        return counted(from, to) && countOf(from, to) > countOf(to, from);
    }
    // The corners of the edges not matched once by their reverse.
    std::unordered_set<const csgVertex*> crackCorners() const;
    // Each counted edge once, in no particular order.
    template <typename Visit> void forEach(Visit visit) const {
        for (const Entry& e : slots)
            if (e.count != 0)
                visit(e);
    }
    template <typename Test> bool any(Test test) const {
        for (const Entry& e : slots)
            if (e.count != 0 && test(e))
                return true;
        return false;
    }

private:
    // Vertices sit at aligned addresses, so the low bits of a pointer say
    // nothing: both are mixed through every bit before a slot is chosen.
    size_t firstSlot(const csgVertex* from, const csgVertex* to) const {
        std::uint64_t x = reinterpret_cast<std::uintptr_t>(from) * 0x9e3779b97f4a7c15ull;
        x ^= reinterpret_cast<std::uintptr_t>(to);
        x ^= x >> 29;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 32;
        return static_cast<size_t>(x) & (slots.size() - 1);
    }
    // An edge's entry, made with a count of zero when it is new: the table
    // holds at most a third of its slots, so a free one is always found.
    Entry& slotOf(const csgVertex* from, const csgVertex* to) {
        for (size_t i = firstSlot(from, to);; i = (i + 1) & (slots.size() - 1)) {
            Entry& e = slots[i];
            if (e.count == 0) {
                e.from = from;
                e.to = to;
                return e;
            }
            if (e.from == from && e.to == to)
                return e;
        }
    }

    std::vector<Entry> slots;
};
