// The stretch of a line that lies in both faces of a crossing pair: the cut
// one solid's face makes on the other's, with the unit vector along it when
// it is long enough to have a direction. A plain value; the split makes one
// at every crossing, so it is all inline.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgConstants.h"
#include "csg/csgSegment.h"

struct csgCutStretch {
    Vector3d start;
    Vector3d end;
    Vector3d along;
    bool hasDirection = false;

    // The overlap of the two faces' segments along their common line.
    static csgCutStretch shared(const csgSegment& own, const csgSegment& other) {
        const bool otherStartsLater = other.getStartDistance() > own.getStartDistance();
        const bool otherEndsSooner = other.getEndDistance() < own.getEndDistance();
        csgCutStretch s;
        s.start = otherStartsLater ? other.getStartPosition() : own.getStartPosition();
        s.end = otherEndsSooner ? other.getEndPosition() : own.getEndPosition();
        const Vector3d run = s.end - s.start;
        const double length = run.length();
        s.hasDirection = length > CSG_TOLERANCE;
        if (s.hasDirection)
            s.along = run / length;
        return s;
    }
    // The cuts of one solid's surface on a face of the other meet only at
    // their ends, where two of its faces share an edge, as long as the
    // surface does not pass through itself. Two that cross each other well
    // clear of the tolerance, in the plane with the given normal, come from
    // faces that pass through each other.
    bool crosses(const csgCutStretch& other, const Vector3d& normal) const {
        return straddles(other, normal) && other.straddles(*this, normal);
    }

private:
    // Distance of p from the line through the stretch, signed by the side of
    // the plane with the given normal that p lies on.
    double sideOf(const Vector3d& p, const Vector3d& normal) const {
        if (!hasDirection)
            return 0.0;
        return (p - start).cross(along).dot(normal);
    }
    // The ends lie clear of the line through the other, either side of it.
    bool straddles(const csgCutStretch& line, const Vector3d& normal) const {
        const double a = line.sideOf(start, normal);
        if (a > CSG_TOLERANCE)
            return line.sideOf(end, normal) < -CSG_TOLERANCE;
        if (a < -CSG_TOLERANCE)
            return line.sideOf(end, normal) > CSG_TOLERANCE;
        return false;
    }
};
