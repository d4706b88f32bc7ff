// What a new face over three corners would be: kept, covering nothing (two
// corners coincide), or too flat to have a normal. The breaks, the copies of
// the crater's faces and the mends all ask before they make a piece.
#pragma once

#include "core/Vector3d.h"

class csgVertex;

enum csgPieceKind { PIECE_KEPT, PIECE_EMPTY, PIECE_FLAT };

int pieceKind(const csgVertex* a, const csgVertex* b, const csgVertex* c);
// Below a tiny area a triangle of three distinct corners is a line in all but
// name: its normal is rounding noise and it can neither be drawn nor classified.
bool isFlat(const Vector3d& a, const Vector3d& b, const Vector3d& c);
