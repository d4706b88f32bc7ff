// An infinite line in double precision: where two face planes meet, an edge of
// a face, or the ray of the point-classification. A plain value; signed
// distances along it are measured from its point.
#pragma once

#include "core/Vector3d.h"

class csgPolygon;

class csgLine {
public:
    // The direction is normalised (a zero vector stays zero).
    csgLine(const Vector3d& direction, const Vector3d& point);
    // The line where the planes of two faces meet; parallel planes give a zero
    // direction through the origin.
    csgLine(const csgPolygon* f1, const csgPolygon* f2);

    double signedDistance(const Vector3d& p) const;
    // Where this line meets the other, judged in the first pair of coordinates
    // with a usable determinant. found (when given) says whether the lines met
    // at all; parallel lines give this line's point.
    Vector3d lineIntersection(const csgLine* other, bool* found = nullptr) const;
    // Where this line meets the face's plane. found (when given) says whether
    // it does: a parallel line off the plane has no such point, and the point
    // returned is then meaningless. A line in the plane gives its own point.
    Vector3d planeIntersection(const csgPolygon* face, bool* found = nullptr) const;
    // Nudges the direction by up to 1e-5 per component from the game's random
    // sequence, without normalising it again.
    void perturbDirection();

    const Vector3d& getPoint() const { return point; }
    const Vector3d& getDirection() const { return direction; }

private:
    Vector3d point;
    Vector3d direction;
};
