// Single-precision 3D vector, a value type. Sums of products (dot, length) are
// formed in double and rounded to float once.
#pragma once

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
