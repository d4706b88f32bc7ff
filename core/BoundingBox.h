// Axis-aligned float box. A box whose corners are both exactly (0, 0, 0) counts
// as empty in merge(). transformed() returns a new box the caller owns.
#pragma once

#include "core/Matrix.h"
#include "core/Vector3.h"

class BoundingBox {
public:
    Vector3 min;
    Vector3 max;

    BoundingBox() = default;

    void set(Vector3 newMin, Vector3 newMax);
    void addPoint(Vector3 p);
    void merge(const BoundingBox& other);
    bool intersects(const BoundingBox& other) const; // touching boxes intersect
    BoundingBox* transformed(Matrix matrix) const;
    bool isEmpty() const;
};
