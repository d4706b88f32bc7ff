/*
 * Sorts a would-be triangle by its corners, then by its area.
 */
#include "csg/csgPiece.h"

#include "csg/csgVertex.h"

namespace {
const double FLAT_AREA = 1e-14;
} // namespace

bool isFlat(const Vector3d& a, const Vector3d& b, const Vector3d& c) {
    return 0.5 * (b - a).cross(c - a).length() <= FLAT_AREA;
}

int pieceKind(const csgVertex* a, const csgVertex* b, const csgVertex* c) {
    // Asked before the area, since exactly coincident corners span none and would come out as
    // flat.
    if (a->position.equals(b->position) || a->position.equals(c->position) || b->position.equals(c->position))
        return PIECE_EMPTY;
    if (isFlat(a->position, b->position, c->position))
        return PIECE_FLAT;
    return PIECE_KEPT;
}
