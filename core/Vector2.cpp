/*
 * The compound operators change the vector in place and return it, so calls can be chained;
 * normalize() scales by the reciprocal of length().
 */
#include "core/Vector2.h"

#include <cmath>

// The sum of squares is rounded to float before the root, as in Vector3.
float Vector2::length() const {
    float squared = static_cast<float>(double(x) * x + double(y) * y);
    return static_cast<float>(std::sqrt(double(squared)));
}

void Vector2::normalize() {
    float len = length();
    // Tiny vectors stop here too: for (1e-30, 0) the squared sum rounds to 0 as a float.
    if (len == 0.0f)
        return;
    float inv = 1.0f / len;
    x *= inv;
    y *= inv;
}

Vector2& Vector2::operator+=(const Vector2& v) {
    x += v.x;
    y += v.y;
    return *this;
}

Vector2& Vector2::operator-=(const Vector2& v) {
    x -= v.x;
    y -= v.y;
    return *this;
}

Vector2& Vector2::operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
}

Vector2& Vector2::operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
}
