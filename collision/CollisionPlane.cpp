#include "collision/CollisionPlane.h"

namespace {
void storeEquation(float equation[4], const Vector3& normal, const Vector3& origin) {
    equation[0] = normal.x;
    equation[1] = normal.y;
    equation[2] = normal.z;
    equation[3] = -normal.dot(origin);
}
} // namespace

// The normal is taken as given: the slide always hands in a unit vector.
CollisionPlane::CollisionPlane(const Vector3& planeOrigin, const Vector3& planeNormal)
    : origin(planeOrigin), normal(planeNormal) {
    storeEquation(equation, normal, origin);
}

CollisionPlane::CollisionPlane(const Vector3& p1, const Vector3& p2, const Vector3& p3)
    : origin(p1), normal((p2 - p1).cross(p3 - p1)) {
    normal.normalize();
    storeEquation(equation, normal, origin);
}

// A sweep that grazes the plane (normal . direction == 0) still counts as
// facing it, so a sphere resting on the floor is tested against it.
bool CollisionPlane::isFrontFacingTo(const Vector3& direction) const {
    return normal.dot(direction) <= 0.0f;
}

double CollisionPlane::signedDistanceTo(const Vector3& point) const {
    return double(point.dot(normal)) + double(equation[3]);
}
