// Axis-aligned box of doubles around some vertices: the bound of a face or of a
// whole solid. Its owner (the face or the solid) deletes it.
#pragma once

#include "core/Vector3.h"
#include "csg/csgConstants.h"

#include <vector>

class csgVertex;

class csgBound {
public:
    csgBound(const csgVertex* a, const csgVertex* b, const csgVertex* c);
    // The list must not be empty.
    explicit csgBound(std::vector<csgVertex*> vertices);

    // Boxes that touch or lie apart by less than CSG_EPSILON overlap. Inline:
    // a cut asks it of every pair of faces it looks at.
    bool overlap(const csgBound* other) const {
        return !(other->xMax + CSG_EPSILON < xMin || other->xMin - CSG_EPSILON > xMax ||
                 other->yMax + CSG_EPSILON < yMin || other->yMin - CSG_EPSILON > yMax ||
                 other->zMax + CSG_EPSILON < zMin || other->zMin - CSG_EPSILON > zMax);
    }
    void extend(const csgVertex* p);
    void translate(double x, double y, double z);
    // Moves every side outward by the margin.
    void grow(double margin);
    Vector3 getMin() const;
    Vector3 getMax() const;

    double xMax, yMax, zMax;
    double xMin, yMin, zMin;

private:
    void startAt(const csgVertex* p);
};
