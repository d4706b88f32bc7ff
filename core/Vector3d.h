// Double-precision 3D vector of the solid-geometry code. == is exact; equals()
// is the tolerant test (1e-5 per component) that identifies vertices. The
// arithmetic is inline: the difference calls it per face pair, in the millions.
#pragma once

#include <cmath>

class Vector3d {
public:
    // Per-component distance below which equals() takes two points as one.
    static constexpr double SAME_POINT = 1e-5;

    double x, y, z;

    Vector3d(double x = 0.0, double y = 0.0, double z = 0.0) : x(x), y(y), z(z) {}

    double dot(const Vector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    Vector3d cross(const Vector3d& v) const;
    double length() const;
    void normalize(); // a zero vector stays unchanged
    bool equals(const Vector3d& v) const;

    Vector3d operator+(const Vector3d& v) const { return Vector3d(x + v.x, y + v.y, z + v.z); }
    Vector3d operator-(const Vector3d& v) const { return Vector3d(x - v.x, y - v.y, z - v.z); }
    Vector3d operator*(double s) const { return Vector3d(x * s, y * s, z * s); }
    Vector3d operator/(double s) const { return Vector3d(x / s, y / s, z / s); }
    Vector3d& operator+=(const Vector3d& v);
    Vector3d& operator-=(const Vector3d& v);
    Vector3d& operator*=(double s);
    Vector3d& operator/=(double s);
    bool operator==(const Vector3d& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3d& v) const { return !(*this == v); }
};

inline Vector3d Vector3d::cross(const Vector3d& v) const {
    return Vector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

inline double Vector3d::length() const {
    return std::sqrt(x * x + y * y + z * z);
}

inline void Vector3d::normalize() {
    double len = length();
    if (len == 0.0)
        return;
    double inv = 1.0 / len;
    x *= inv;
    y *= inv;
    z *= inv;
}

inline Vector3d& Vector3d::operator+=(const Vector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

inline Vector3d& Vector3d::operator-=(const Vector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

inline Vector3d& Vector3d::operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

inline Vector3d& Vector3d::operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}
