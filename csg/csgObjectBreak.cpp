// The eight ways a face is broken along a cut. Each case is a table of new
// faces over the corners a, b, c (0, 1, 2) and the cut points P1, P2 (3, 4);
// every new face keeps the orientation of the face it replaces.
#include "csg/csgObject.h"

#include "core/DebugLog.h"
#include "csg/csgConstants.h"
#include "csg/csgPiece.h"
#include "csg/csgPolygon.h"
#include "csg/csgTexCoord.h"
#include "csg/csgVertex.h"

namespace {
typedef int FaceRow[3];

// Rows of a case, chosen by which corner or edge the cut starts from.
const FaceRow TWO_AT_EDGE[3][2] = {{{0, 3, 2}, {3, 1, 2}}, {{1, 3, 0}, {3, 2, 0}}, {{2, 3, 1}, {3, 0, 1}}};
const FaceRow THREE_AT_EDGE[3][3] = {
    {{0, 3, 2}, {3, 4, 2}, {4, 1, 2}}, {{1, 3, 0}, {3, 4, 0}, {4, 2, 0}}, {{2, 3, 1}, {3, 4, 1}, {4, 0, 1}}};
const FaceRow THREE_AT_VERTEX[3][3] = {
    {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {{1, 2, 3}, {2, 0, 3}, {0, 1, 3}}, {{2, 0, 3}, {0, 1, 3}, {1, 2, 3}}};
const FaceRow THREE_EDGES[6][3] = {{{0, 3, 4}, {0, 4, 2}, {3, 1, 4}}, {{0, 4, 3}, {0, 3, 2}, {4, 1, 3}},
                                   {{1, 3, 4}, {1, 4, 0}, {3, 2, 4}}, {{1, 4, 3}, {1, 3, 0}, {4, 2, 3}},
                                   {{2, 3, 4}, {2, 4, 1}, {3, 0, 4}}, {{2, 4, 3}, {2, 3, 1}, {4, 0, 3}}};
const FaceRow FOUR[3][4] = {{{0, 3, 4}, {3, 1, 4}, {1, 2, 4}, {2, 0, 4}},
                            {{1, 3, 4}, {3, 2, 4}, {2, 0, 4}, {0, 1, 4}},
                            {{2, 3, 4}, {3, 0, 4}, {0, 1, 4}, {1, 2, 4}}};
const FaceRow FIVE[3][5] = {{{1, 2, 3}, {1, 3, 4}, {2, 4, 3}, {1, 4, 0}, {2, 0, 4}},
                            {{2, 0, 3}, {2, 3, 4}, {0, 4, 3}, {2, 4, 1}, {0, 1, 4}},
                            {{0, 1, 3}, {0, 3, 4}, {1, 4, 3}, {0, 4, 2}, {1, 2, 4}}};

// Row 0, 1 or 2 for a vertex at a, at b, or anywhere else.
int rowOfCorner(const csgPolygon* f, const csgVertex* v) {
    if (v->position.equals(f->getA()->position))
        return 0;
    if (v->position.equals(f->getB()->position))
        return 1;
    return 2;
}

int rowOfEdge(int edge) {
    return edge == 1 ? 0 : (edge == 2 ? 1 : 2);
}
} // namespace

// A cut point becomes a vertex on the cut, whether it is new or an existing
// vertex that it meets: either way the status spread must stop there.
csgVertex* csgObject::addCutVertex(const Vector3d& point) {
    const csgVertex probe(point, BOUNDARY);
    if (csgVertex* found = findVertex(&probe)) {
        found->status = BOUNDARY;
        return found;
    }
    csgVertex* v = vertexPool.make(point, BOUNDARY);
    addVertex(v);
    return v;
}

void csgObject::breakFace(csgFaceGroup* group, int index, const std::vector<Vector3d>& points,
                          const int (*rows)[3], int numFaces, int caseNumber) {
    const csgPolygon* f = (*group)[index];
    csgVertex* corner[5] = {f->getA(), f->getB(), f->getC(), nullptr, nullptr};
    Vector2d uv[5] = {f->getUvA(), f->getUvB(), f->getUvC()};
    for (size_t k = 0; k < points.size(); ++k)
        corner[3 + k] = addCutVertex(points[k]);
    for (size_t k = 0; k < points.size(); ++k)
        uv[3 + k] = interpolateTexCoord(f, points[k]);

    // A piece whose corners coincide covers nothing and is left out. Any other
    // piece is kept however thin: dropping it would open a crack in the
    // surface. A piece too flat to have a normal can be neither drawn nor
    // classified. Where the cut itself made it flat, the break would only
    // shuffle a sliver about, so the face stays whole. Where it is flat only
    // because a cut point became a vertex just off the face (one lying on the
    // line of an edge), it is a line and covers nothing: it is left out, and
    // the corner then standing on the long edge is mended by the stitch.
    Vector3d computed[5] = {corner[0]->position, corner[1]->position, corner[2]->position};
    for (size_t k = 0; k < points.size(); ++k)
        computed[3 + k] = points[k];
    bool pieceWanted[5] = {false, false, false, false, false};
    bool anyPiece = false;
    for (int r = 0; r < numFaces; ++r) {
        const int* row = rows[r];
        const int kind = pieceKind(corner[row[0]], corner[row[1]], corner[row[2]]);
        if (kind == PIECE_FLAT && isFlat(computed[row[0]], computed[row[1]], computed[row[2]])) {
            anyPiece = false;
            break;
        }
        pieceWanted[r] = kind == PIECE_KEPT;
        anyPiece = anyPiece || pieceWanted[r];
    }
    if (!anyPiece) {
        debugLog("kill %d\n", caseNumber);
        return;
    }
    for (int r = 0; r < numFaces; ++r) {
        if (!pieceWanted[r])
            continue;
        const int* row = rows[r];
        addPieceUV(group, corner[row[0]], corner[row[1]], corner[row[2]], uv[row[0]], uv[row[1]], uv[row[2]]);
    }
    (*group)[index] = nullptr;
}

void csgObject::breakFaceInTwoAtEdge(csgFaceGroup* group, int index, Vector3d point, int edge) {
    breakFace(group, index, {point}, TWO_AT_EDGE[rowOfEdge(edge)], 2, 1);
}

void csgObject::breakFaceInTwoAtVertex(csgFaceGroup* group, int index, Vector3d point,
                                       const csgVertex* vertex) {
    breakFace(group, index, {point}, TWO_AT_EDGE[rowOfCorner((*group)[index], vertex)], 2, 2);
}

void csgObject::breakFaceInThreeAtEdge(csgFaceGroup* group, int index, Vector3d point1, Vector3d point2,
                                       int edge) {
    breakFace(group, index, {point1, point2}, THREE_AT_EDGE[rowOfEdge(edge)], 3, 3);
}

void csgObject::breakFaceInThreeAtVertex(csgFaceGroup* group, int index, Vector3d point,
                                         const csgVertex* vertex) {
    breakFace(group, index, {point}, THREE_AT_VERTEX[rowOfCorner((*group)[index], vertex)], 3, 4);
}

void csgObject::breakFaceInThreeEdges(csgFaceGroup* group, int index, Vector3d point1, Vector3d point2,
                                      const csgVertex* startCorner, const csgVertex* endCorner) {
    const csgPolygon* f = (*group)[index];
    const int s = rowOfCorner(f, startCorner);
    const int e = rowOfCorner(f, endCorner);
    int row = 5;
    if (s == 0 && e == 1)
        row = 0;
    else if (s == 1 && e == 0)
        row = 1;
    else if (s == 1 && e == 2)
        row = 2;
    else if (s == 2 && e == 1)
        row = 3;
    else if (s == 2 && e == 0)
        row = 4;
    breakFace(group, index, {point1, point2}, THREE_EDGES[row], 3, 5);
}

void csgObject::breakFaceInThreeAtPoint(csgFaceGroup* group, int index, Vector3d point) {
    breakFace(group, index, {point}, THREE_AT_VERTEX[0], 3, 6);
}

void csgObject::breakFaceInFour(csgFaceGroup* group, int index, Vector3d edgePoint, Vector3d innerPoint,
                                const csgVertex* vertex) {
    breakFace(group, index, {edgePoint, innerPoint}, FOUR[rowOfCorner((*group)[index], vertex)], 4, 7);
}

void csgObject::breakFaceInFive(csgFaceGroup* group, int index, Vector3d point1, Vector3d point2,
                                int linedCorner) {
    const int row = linedCorner == 1 ? 0 : (linedCorner == 2 ? 1 : 2);
    breakFace(group, index, {point1, point2}, FIVE[row], 5, 8);
}

// A piece of a broken face: the corners are known to be distinct and the piece
// not flat, so unlike addFace it is never refused for being small.
csgPolygon* csgObject::addPieceUV(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c,
                                  const Vector2d& uvA, const Vector2d& uvB, const Vector2d& uvC) {
    csgPolygon* face = facePool.make(a, b, c);
    face->setUvA(uvA);
    face->setUvB(uvB);
    face->setUvC(uvC);
    appendFace(group, face);
    return face;
}
