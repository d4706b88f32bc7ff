/*
 * Keeps an axis-aligned box as two corners, grows it by points or other boxes, tests overlap and
 * builds the box around a transformed one.
 */
#include "core/BoundingBox.h"

void BoundingBox::set(Vector3 newMin, Vector3 newMax) {
    min = newMin;
    max = newMax;
}

void BoundingBox::addPoint(Vector3 p) {
    if (min.x > p.x)
        min.x = p.x;
    if (max.x < p.x)
        max.x = p.x;
    if (min.y > p.y)
        min.y = p.y;
    if (max.y < p.y)
        max.y = p.y;
    if (min.z > p.z)
        min.z = p.z;
    if (max.z < p.z)
        max.z = p.z;
}

// A box that is just the origin point also counts as empty.
bool BoundingBox::isEmpty() const {
    const Vector3 zero;
    return min == zero && max == zero;
}

void BoundingBox::merge(const BoundingBox& other) {
    // Copying keeps the origin out: empty merged with x 2 to 3 gives 2 to 3, not 0 to 3.
    if (isEmpty()) {
        min = other.min;
        max = other.max;
    } else if (!other.isEmpty()) {
        addPoint(other.min);
        addPoint(other.max);
    }
}

// Touching counts: x 0 to 1 meets x 1 to 2.
bool BoundingBox::intersects(const BoundingBox& other) const {
    if (!(other.max.x >= min.x && other.min.x <= max.x))
        return false;
    if (!(other.max.y >= min.y && other.min.y <= max.y))
        return false;
    return other.max.z >= min.z && other.min.z <= max.z;
}

// The caller owns the new box. A rotation can make any corner the outermost, so all eight are
// transformed.
BoundingBox* BoundingBox::transformed(Matrix matrix) const {
    const Vector3 corners[8] = {Vector3(min.x, min.y, min.z), Vector3(max.x, min.y, min.z),
                                Vector3(min.x, max.y, min.z), Vector3(max.x, max.y, min.z),
                                Vector3(min.x, min.y, max.z), Vector3(max.x, min.y, max.z),
                                Vector3(min.x, max.y, max.z), Vector3(max.x, max.y, max.z)};
    BoundingBox* box = new BoundingBox();
    Vector3 first = matrix * corners[0];
    box->set(first, first);
    for (int i = 1; i < 8; ++i)
        box->addPoint(matrix * corners[i]);
    return box;
}
