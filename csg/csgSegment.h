// The stretch of a csgLine that lies in one face: its two ends (at a corner or
// on an edge of the face) as signed distances along the line. The line is
// borrowed; both segments of a face pair share one.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgConstants.h"

class csgLine;
class csgPolygon;
class csgVertex;

// What a segment end or its middle lies on.
enum csgSegmentType { VERTEX = 1, FACE = 2, EDGE = 3 };

class csgSegment {
public:
    // distances[k]: the signed distance of corner k (a, b, c) of this face
    // from the other face's plane; signs[k] its side of it, as sideOf gives:
    // +1, -1 or 0 on the plane.
    csgSegment(const csgLine* line, const csgPolygon* face, const double distances[3], const int signs[3]);

    void swapEnds();
    // Segments must overlap by more than CSG_EPSILON; touching is not enough.
    bool intersect(const csgSegment* other) const;

    // The side of a plane a corner at this signed distance lies on: +1, -1,
    // or 0 within the tolerance.
    static int sideOf(double distance) {
        return distance > CSG_TOLERANCE ? 1 : (distance < -CSG_TOLERANCE ? -1 : 0);
    }
    // One face of a pair as the split's side tests see it: its corners, their
    // signed distances to the other face's plane and their sides of it, and
    // its own normal.
    struct Facing {
        const Vector3d* corners;
        const double* distances;
        const int* sides;
        Vector3d normal;
    };
    // True only when the two faces' segments on their planes' common line
    // (each face crossing the other's plane) would surely not intersect: the
    // stretches, found from the distances alone, lie apart by far more than
    // rounding can move the ends the segments measure. False whenever that
    // cannot be told without measuring them.
    static bool surelyApart(const Facing& p, const Facing& q);

    const csgLine* getLine() const { return line; }
    double getStartDistance() const { return startDistance; }
    double getEndDistance() const { return endDistance; }
    int getStartType() const { return startType; }
    int getMiddleType() const { return middleType; }
    int getEndType() const { return endType; }
    csgVertex* getStartVertex() const { return startVertex; }
    csgVertex* getEndVertex() const { return endVertex; }
    const Vector3d& getStartPosition() const { return startPosition; }
    const Vector3d& getEndPosition() const { return endPosition; }
    int getNumEnds() const { return numEnds; }

private:
    bool setVertex(csgVertex* v);
    bool setEdge(csgVertex* first, csgVertex* second, double firstDistance, double secondDistance,
                 bool planeSure);
    void setEnd(csgVertex* v, int type, const Vector3d& where);
    void finishEnds();

    const csgLine* line;
    double startDistance = 0.0;
    double endDistance = 0.0;
    int startType = 0;
    int middleType = 0;
    int endType = 0;
    csgVertex* startVertex = nullptr;
    csgVertex* endVertex = nullptr;
    Vector3d startPosition;
    Vector3d endPosition;
    int numEnds = 0;
};
