/*
 * Computes products, lengths and in-place arithmetic of float vectors. dot() and lengthSquared()
 * add up in double and round once, and normalize() builds on them through length().
 */
#include "core/Vector3.h"

#include <cmath>

float Vector3::dot(const Vector3& v) const {
    return static_cast<float>(double(x) * v.x + double(y) * v.y + double(z) * v.z);
}

// Order matters: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1), and swapping the two flips the sign.
Vector3 Vector3::cross(const Vector3& v) const {
    return Vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

float Vector3::lengthSquared() const {
    return static_cast<float>(double(x) * x + double(y) * y + double(z) * z);
}

float Vector3::length() const {
    return static_cast<float>(std::sqrt(double(lengthSquared())));
}

void Vector3::normalize() {
    float len = length();
    if (len == 0.0f)
        return;
    float inv = 1.0f / len;
    x *= inv;
    y *= inv;
    z *= inv;
}

Vector3& Vector3::operator+=(const Vector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

Vector3& Vector3::operator-=(const Vector3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

Vector3& Vector3::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

Vector3& Vector3::operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}
