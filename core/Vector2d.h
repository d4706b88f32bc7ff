// Double-precision 2D vector: texture coordinates of the solid-geometry faces.
#pragma once

// Pairs two doubles with the same set of operations as the float vector; binary operators leave
// both operands alone, compound ones write into the left one.
class Vector2d {
public:
    double x, y;

    Vector2d(double x = 0.0, double y = 0.0) : x(x), y(y) {}

    double length() const;
    void normalize(); // a zero vector stays unchanged

    Vector2d operator+(const Vector2d& v) const { return Vector2d(x + v.x, y + v.y); }
    Vector2d operator-(const Vector2d& v) const { return Vector2d(x - v.x, y - v.y); }
    Vector2d operator*(double s) const { return Vector2d(x * s, y * s); }
    Vector2d operator/(double s) const { return Vector2d(x / s, y / s); }
    Vector2d& operator+=(const Vector2d& v);
    Vector2d& operator-=(const Vector2d& v);
    Vector2d& operator*=(double s);
    Vector2d& operator/=(double s);
    // Exact, with no tolerance: a component computed as 0.1 + 0.2 does not equal 0.3.
    bool operator==(const Vector2d& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2d& v) const { return !(*this == v); }
};
