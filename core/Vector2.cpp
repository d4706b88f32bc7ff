#include "core/Vector2.h"

#include <cmath>

float Vector2::length() const { return static_cast<float>(std::sqrt(double(x) * x + double(y) * y)); }

void Vector2::normalize() {
    float len = length();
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
