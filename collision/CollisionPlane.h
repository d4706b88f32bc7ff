// A plane a.x + b.y + c.z + d = 0 with its origin and unit normal; the front
// side of a triangle is the one from which its corners run counter-clockwise.
#pragma once

#include "core/Vector3.h"

class CollisionPlane {
public:
    CollisionPlane(const Vector3& origin, const Vector3& normal);
    CollisionPlane(const Vector3& p1, const Vector3& p2, const Vector3& p3);

    bool isFrontFacingTo(const Vector3& direction) const;
    double signedDistanceTo(const Vector3& point) const;

    float equation[4];
    Vector3 origin;
    Vector3 normal;
};
