#include "core/Vector3d.h"

#include <cmath>

Vector3d Vector3d::cross(const Vector3d& v) const {
    return Vector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

double Vector3d::length() const {
    return std::sqrt(x * x + y * y + z * z);
}

void Vector3d::normalize() {
    double len = length();
    if (len == 0.0)
        return;
    double inv = 1.0 / len;
    x *= inv;
    y *= inv;
    z *= inv;
}

// Written as "not less than" tests so a NaN difference fails, as it must.
bool Vector3d::equals(const Vector3d& v) const {
    if (!(std::fabs(x - v.x) < SAME_POINT))
        return false;
    if (!(std::fabs(y - v.y) < SAME_POINT))
        return false;
    return std::fabs(z - v.z) < SAME_POINT;
}

Vector3d& Vector3d::operator+=(const Vector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

Vector3d& Vector3d::operator-=(const Vector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

Vector3d& Vector3d::operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

Vector3d& Vector3d::operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}
