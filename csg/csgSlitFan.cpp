/*
 * Cuts a loop into triangles that share one corner and pairs each with a listed face it would lie
 * on turned over. A paired triangle is not counted as laid: the face's edge uses are taken off and
 * its area is summed apart. Twins are kept as indices, so the later calls need the same face list
 * the constructor was given.
 */
#include "csg/csgSlitFan.h"

#include "csg/csgOpenEdges.h"
#include "csg/csgPiece.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

namespace {
// A strip of open edges no wider than this is a slit however long it is: a
// hundredth of a unit, far below what shows on a piece.
const double MAX_SLIVER_WIDTH = 1e-2;
} // namespace

csgSlitFan::csgSlitFan(const std::vector<csgVertex*>& loop, size_t apex,
                       const std::vector<const csgPolygon*>& faces) {
    const size_t n = loop.size();
    // Each piece runs against the loop, so its outer edge answers the loop's edge the other way.
    // With four corners and apex 1, the pieces are corners 1, 3, 2 and then 1, 0, 3. A loop of
    // fewer than three corners gives none.
    for (size_t k = 1; k + 1 < n; ++k) {
        Piece piece{{loop[apex], loop[(apex + k + 1) % n], loop[(apex + k) % n]}, NONE};
        if (pieceKind(piece.corner[0], piece.corner[1], piece.corner[2]) == PIECE_EMPTY)
            continue;
        for (size_t i = 0; i < faces.size() && piece.twin == NONE; ++i)
            if (faces[i] && sameCorners(faces[i], piece.corner[0], piece.corner[1], piece.corner[2], true))
                piece.twin = i;
        pieces.push_back(piece);
    }
}

void csgSlitFan::addChanges(const std::vector<const csgPolygon*>& faces,
                            std::map<csgDirectedEdge, int>* change) const {
    for (const Piece& piece : pieces)
        if (piece.twin != NONE)
            for (const csgDirectedEdge& e : edgesOf(faces[piece.twin]))
                --(*change)[e];
        else
            for (const csgDirectedEdge& e : edgesOf(piece.corner[0], piece.corner[1], piece.corner[2]))
                ++(*change)[e];
}

bool csgSlitFan::laysFlatPiece() const {
    return std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) {
        return pieceKind(piece.corner[0], piece.corner[1], piece.corner[2]) == PIECE_FLAT;
    });
}

double csgSlitFan::area() const {
    double sum = 0.0;
    for (const Piece& piece : pieces)
        if (piece.twin == NONE)
            sum += 0.5 * (piece.corner[1]->position - piece.corner[0]->position)
                             .cross(piece.corner[2]->position - piece.corner[0]->position)
                             .length();
    return sum;
}

double csgSlitFan::takenArea(const std::vector<const csgPolygon*>& faces) const {
    double sum = 0.0;
    for (const Piece& piece : pieces)
        if (piece.twin != NONE)
            sum += faces[piece.twin]->getArea();
    return sum;
}

bool csgSlitFan::laysLittle(const std::vector<csgVertex*>& loop,
                            const std::vector<const csgPolygon*>& faces) const {
    const double laid = area();
    // A thin strip's loop runs down both its sides, so twice the area over the loop's length is
    // about the width: 10 by 0.01 gives 0.2 against 0.01 times 20.02, and just passes.
    const bool strip = laid <= MAX_PATCH_AREA && 2.0 * laid <= MAX_SLIVER_WIDTH * loopLength(loop);
    return (laid <= MAX_SLIT_AREA || strip) && takenArea(faces) <= MAX_PATCH_AREA;
}
