/*
 * Builds an axis-aligned box by shrinking it to the first vertex and widening it by each further
 * one. Later shifts and margins act on the six sides alone, without going back to the vertices.
 */
#include "csg/csgBound.h"

#include "csg/csgConstants.h"
#include "csg/csgVertex.h"

#include <cstddef>

csgBound::csgBound(const csgVertex* a, const csgVertex* b, const csgVertex* c) {
    startAt(a);
    extend(b);
    extend(c);
}

csgBound::csgBound(std::vector<csgVertex*> vertices) {
    startAt(vertices.front());
    for (std::size_t i = 1; i < vertices.size(); ++i)
        extend(vertices[i]);
}

// Must come before extend(), which compares against sides that have no value until now.
void csgBound::startAt(const csgVertex* p) {
    xMax = xMin = p->position.x;
    yMax = yMin = p->position.y;
    zMax = zMin = p->position.z;
}

namespace {
// One branch suffices because lo <= hi holds from the start: [2, 5] becomes [2, 7] with 7, or [1,
// 5] with 1.
void extendAxis(double& lo, double& hi, double value) {
    if (hi < value)
        hi = value;
    else if (lo > value)
        lo = value;
}
} // namespace

void csgBound::extend(const csgVertex* p) {
    extendAxis(xMin, xMax, p->position.x);
    extendAxis(yMin, yMax, p->position.y);
    extendAxis(zMin, zMax, p->position.z);
}

void csgBound::translate(double x, double y, double z) {
    xMax += x;
    xMin += x;
    yMax += y;
    yMin += y;
    zMax += z;
    zMin += z;
}

void csgBound::grow(double margin) {
    xMin -= margin;
    yMin -= margin;
    zMin -= margin;
    xMax += margin;
    yMax += margin;
    zMax += margin;
}

Vector3 csgBound::getMin() const {
    return Vector3(static_cast<float>(xMin), static_cast<float>(yMin), static_cast<float>(zMin));
}

Vector3 csgBound::getMax() const {
    return Vector3(static_cast<float>(xMax), static_cast<float>(yMax), static_cast<float>(zMax));
}
