// Single-precision 3D vector, a value type. Sums of products (dot, length) are
// formed in double and rounded to float once. The operations are inline:
// the collision and solid code call them per face, many times a frame.
#pragma once

#include <cmath>

class Vector3 {
public:
    float x, y, z;

    Vector3(float x = 0.0f, float y = 0.0f, float z = 0.0f) : x(x), y(y), z(z) {}

    float dot(const Vector3& v) const;
    Vector3 cross(const Vector3& v) const;
    float lengthSquared() const;
    float length() const;
    void normalize(); // a zero vector stays unchanged

    Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
    Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
    Vector3 operator+(float s) const { return Vector3(x + s, y + s, z + s); }
    Vector3 operator-(float s) const { return Vector3(x - s, y - s, z - s); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator/(float s) const { return Vector3(x / s, y / s, z / s); }
    // Componentwise: how the collision code moves into and out of ellipsoid space.
    Vector3 operator*(const Vector3& v) const { return Vector3(x * v.x, y * v.y, z * v.z); }
    Vector3 operator/(const Vector3& v) const { return Vector3(x / v.x, y / v.y, z / v.z); }
    Vector3& operator+=(const Vector3& v);
    Vector3& operator-=(const Vector3& v);
    Vector3& operator*=(float s);
    Vector3& operator/=(float s);
    bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3& v) const { return !(*this == v); }
};

inline float Vector3::dot(const Vector3& v) const {
    return static_cast<float>(double(x) * v.x + double(y) * v.y + double(z) * v.z);
}

inline Vector3 Vector3::cross(const Vector3& v) const {
    return Vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

inline float Vector3::lengthSquared() const {
    return static_cast<float>(double(x) * x + double(y) * y + double(z) * z);
}

inline float Vector3::length() const {
    return static_cast<float>(std::sqrt(double(lengthSquared())));
}

inline void Vector3::normalize() {
    float len = length();
    if (len == 0.0f)
        return;
    float inv = 1.0f / len;
    x *= inv;
    y *= inv;
    z *= inv;
}

inline Vector3& Vector3::operator+=(const Vector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

inline Vector3& Vector3::operator-=(const Vector3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

inline Vector3& Vector3::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

inline Vector3& Vector3::operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}
