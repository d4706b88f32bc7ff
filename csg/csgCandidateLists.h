// The other solid's faces each visited face of the split is tested against,
// by their numbers in the boxes, in the other solid's order, and what the
// split remembers of the pieces it made: the depth of the chain of breaks
// that led to each, and the faces that broke it and its ancestors. It borrows
// the boxes; the pieces are told apart by their face number, from firstPiece on.
// It is asked at every face the split visits, so it is all inline.
#pragma once

#include "csg/csgFaceBoxes.h"
#include "csg/csgPolygon.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A broken face's list is kept for its pieces, which are visited later: a
// piece whose reach lies within its parent's takes the parent's list,
// filtered by its own reach, instead of asking the boxes again, and gets the
// same faces, as a face that meets the piece's reach meets the parent's.
class csgCandidateLists {
public:
    csgCandidateLists(const csgFaceBoxes& near, std::uint64_t firstPiece)
        : near(near), firstPiece(firstPiece) {}

    // How many of the breaks that led to face f were by a face of the other
    // solid that had broken an ancestor before.
    int depthOf(const csgPolygon* f) const;
    // Whether the other solid's face numbered cutter broke f or an ancestor.
    bool brokeAncestor(const csgPolygon* f, std::uint32_t cutter) const;
    // Gathers the candidates of face f, whose reach is [min, max].
    void visit(const csgPolygon* f, const double min[3], const double max[3]);
    // The visited face's candidates, valid until the next visit.
    size_t size() const { return entries.size() - visitFirst; }
    std::uint32_t operator[](size_t j) const { return entries[visitFirst + j]; }
    // A piece the visited face, parent, broke into along the other solid's
    // face numbered cutter, with the depth of the breaks that led to it; it
    // keeps the visit's list.
    void tookPiece(const csgPolygon* f, int depth, const csgPolygon* parent, std::uint32_t cutter);
    // A visit that broke nothing leaves nothing behind.
    void endVisit() {
        if (visitList == NO_LIST)
            entries.resize(visitFirst);
    }

private:
    static constexpr size_t NO_LIST = static_cast<size_t>(-1);
    struct List {
        size_t first, count;
        double min[3], max[3];
    };
    static constexpr std::uint64_t NO_PIECE = static_cast<std::uint64_t>(-1);
    static constexpr std::uint32_t NO_CUTTER = static_cast<std::uint32_t>(-1);
    struct Piece {
        int depth = 0;
        size_t list = NO_LIST;
        std::uint32_t cutter = NO_CUTTER;
        std::uint64_t parent = NO_PIECE;
    };

    static std::uint64_t numberOf(const csgPolygon* f);
    const Piece* pieceOf(const csgPolygon* f) const;
    const Piece* pieceAt(std::uint64_t index) const { return index == NO_PIECE ? nullptr : &pieces[index]; }
    static bool holds(const List& list, const double min[3], const double max[3]);

    const csgFaceBoxes& near;
    const std::uint64_t firstPiece;
    std::vector<std::uint32_t> entries;
    std::vector<List> lists;
    std::vector<Piece> pieces;
    size_t visitFirst = 0;
    size_t visitList = NO_LIST;
    double visitMin[3] = {0.0, 0.0, 0.0};
    double visitMax[3] = {0.0, 0.0, 0.0};
};

inline int csgCandidateLists::depthOf(const csgPolygon* f) const {
    const Piece* piece = pieceOf(f);
    return piece ? piece->depth : 0;
}

inline bool csgCandidateLists::brokeAncestor(const csgPolygon* f, std::uint32_t cutter) const {
    for (const Piece* piece = pieceOf(f); piece; piece = pieceAt(piece->parent))
        if (piece->cutter == cutter)
            return true;
    return false;
}

inline void csgCandidateLists::visit(const csgPolygon* f, const double min[3], const double max[3]) {
    visitFirst = entries.size();
    visitList = NO_LIST;
    const Piece* piece = pieceOf(f);
    const List* parent = piece && piece->list != NO_LIST ? &lists[piece->list] : nullptr;
    if (parent && holds(*parent, min, max)) {
        // Room first: the filter reads the parent's entries while it
        // appends. The room doubles, so that lists appended one after
        // another do not copy all the lists before them each time.
        const size_t needed = entries.size() + parent->count;
        if (needed > entries.capacity())
            entries.reserve(std::max(needed, 2 * entries.capacity()));
        const std::uint32_t* from = entries.data() + parent->first;
        near.within(from, from + parent->count, min, max, &entries);
    } else {
        const std::vector<std::uint32_t>& found = near.within(min, max);
        entries.insert(entries.end(), found.begin(), found.end());
    }
    for (int a = 0; a < 3; ++a) {
        visitMin[a] = min[a];
        visitMax[a] = max[a];
    }
}

inline void csgCandidateLists::tookPiece(const csgPolygon* f, int depth, const csgPolygon* parent,
                                         std::uint32_t cutter) {
    if (visitList == NO_LIST) {
        visitList = lists.size();
        lists.push_back({visitFirst,
                         size(),
                         {visitMin[0], visitMin[1], visitMin[2]},
                         {visitMax[0], visitMax[1], visitMax[2]}});
    }
    const std::uint64_t number = numberOf(f) - firstPiece;
    if (number >= pieces.size())
        pieces.resize(number + 1);
    pieces[number] = {depth, visitList, cutter, pieceOf(parent) ? numberOf(parent) - firstPiece : NO_PIECE};
}

inline std::uint64_t csgCandidateLists::numberOf(const csgPolygon* f) {
    return f->getOrderKey() & ((std::uint64_t(1) << csgPolygon::GROUP_SHIFT) - 1);
}

inline const csgCandidateLists::Piece* csgCandidateLists::pieceOf(const csgPolygon* f) const {
    const std::uint64_t number = numberOf(f);
    if (number < firstPiece || number - firstPiece >= pieces.size())
        return nullptr;
    return &pieces[number - firstPiece];
}

inline bool csgCandidateLists::holds(const List& list, const double min[3], const double max[3]) {
    for (int a = 0; a < 3; ++a)
        if (!(list.min[a] <= min[a] && max[a] <= list.max[a]))
            return false;
    return true;
}
