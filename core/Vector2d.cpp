/*
 * Does the in-place arithmetic in double, and takes the root of the sum of squares without
 * rounding it to float first.
 */
#include "core/Vector2d.h"

#include <cmath>

double Vector2d::length() const {
    return std::sqrt(x * x + y * y);
}

void Vector2d::normalize() {
    double len = length();
    // Dividing by this length would give an infinite factor.
    if (len == 0.0)
        return;
    double inv = 1.0 / len;
    x *= inv;
    y *= inv;
}

Vector2d& Vector2d::operator+=(const Vector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
}

Vector2d& Vector2d::operator-=(const Vector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
}

Vector2d& Vector2d::operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
}

Vector2d& Vector2d::operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
}
