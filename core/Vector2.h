// Single-precision 2D vector (texture coordinates), a value type.
#pragma once

// Pairs two floats with componentwise arithmetic: the binary operators return a new vector, while
// the compound ones change this one.
class Vector2 {
public:
    float x, y;

    // The defaults let a lone float convert implicitly, giving (x, 0).
    Vector2(float x = 0.0f, float y = 0.0f) : x(x), y(y) {}

    float length() const;
    void normalize(); // a zero vector stays unchanged

    Vector2 operator+(const Vector2& v) const { return Vector2(x + v.x, y + v.y); }
    Vector2 operator-(const Vector2& v) const { return Vector2(x - v.x, y - v.y); }
    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    Vector2 operator/(float s) const { return Vector2(x / s, y / s); }
    Vector2& operator+=(const Vector2& v);
    Vector2& operator-=(const Vector2& v);
    Vector2& operator*=(float s);
    Vector2& operator/=(float s);
    // Exact comparison: a NaN component makes a vector unequal even to itself.
    bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2& v) const { return !(*this == v); }
};
