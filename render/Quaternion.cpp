/*
 * Builds unit rotations from Euler angles in radians, blends two of them and turns one into a
 * matrix. fromEuler normalises its own result but slerp does not, and the formulas in toMatrix
 * hold for unit length, so normalize belongs between those two.
 */
#include "render/Quaternion.h"

#include <cmath>

Quaternion::Quaternion(float ex, float ey, float ez) {
    fromEuler(ex, ey, ez);
}

Quaternion& Quaternion::set(float nx, float ny, float nz, float nw) {
    x = nx;
    y = ny;
    z = nz;
    w = nw;
    return *this;
}

Quaternion& Quaternion::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
}

float Quaternion::dot(const Quaternion& q) const {
    return static_cast<float>(double(x) * q.x + double(y) * q.y + double(z) * q.z + double(w) * q.w);
}

Quaternion& Quaternion::normalize() {
    const float lengthSquared = dot(*this);
    if (lengthSquared == 1.0f)
        return *this;
    return *this *= 1.0f / std::sqrt(lengthSquared);
}

Matrix Quaternion::toMatrix() const {
    // Sums of products are formed in double and rounded once, like the rest of the float math.
    const double qx = x, qy = y, qz = z, qw = w;
    // Fills the 3x3 turn, three entries to a column; the rest stay as Matrix's constructor leaves
    // them. For (0, 0, 0.7071, 0.7071), a quarter turn about z, m[1] is 1 and m[4] is -1.
    Matrix r;
    r.m[0] = static_cast<float>(1.0 - 2.0 * qy * qy - 2.0 * qz * qz);
    r.m[1] = static_cast<float>(2.0 * qx * qy + 2.0 * qz * qw);
    r.m[2] = static_cast<float>(2.0 * qx * qz - 2.0 * qy * qw);
    r.m[4] = static_cast<float>(2.0 * qx * qy - 2.0 * qz * qw);
    r.m[5] = static_cast<float>(1.0 - 2.0 * qx * qx - 2.0 * qz * qz);
    r.m[6] = static_cast<float>(2.0 * qy * qz + 2.0 * qx * qw);
    r.m[8] = static_cast<float>(2.0 * qx * qz + 2.0 * qy * qw);
    r.m[9] = static_cast<float>(2.0 * qy * qz - 2.0 * qx * qw);
    r.m[10] = static_cast<float>(1.0 - 2.0 * qx * qx - 2.0 * qy * qy);
    return r;
}

void Quaternion::fromEuler(float ex, float ey, float ez) {
    const float sx = std::sin(ex / 2.0f), cx = std::cos(ex / 2.0f);
    const float sy = std::sin(ey / 2.0f), cy = std::cos(ey / 2.0f);
    const float sz = std::sin(ez / 2.0f), cz = std::cos(ez / 2.0f);
    x = static_cast<float>(double(sx) * cy * cz - double(cx) * sy * sz);
    y = static_cast<float>(double(cx) * sy * cz + double(sx) * cy * sz);
    z = static_cast<float>(double(cx) * cy * sz - double(sx) * sy * cz);
    w = static_cast<float>(double(cx) * cy * cz + double(sx) * sy * sz);
    normalize();
}

Quaternion Quaternion::slerp(Quaternion q1, Quaternion q2, float t) {
    float d = q1.dot(q2);
    // q and -q are the same rotation, so negating one end picks the shorter arc. Both ends are
    // copies, so *this may be one of them.
    if (d < 0.0f) {
        q1 *= -1.0f;
        d = -d;
    }
    // These linear weights stand when d is above 0.95. Their blend comes out slightly short:
    // halfway at d = 0.96 its length is sqrt(0.98), about 0.99.
    float a = 1.0f - t;
    float b = t;
    // Below about 36 degrees apart sin(omega) gets small; the straight blend is
    // close enough there and cannot divide by a vanishing sine.
    if (1.0f - d >= 0.05f) {
        const float omega = std::acos(d);
        const float inverseSin = 1.0f / std::sin(omega);
        a = std::sin((1.0f - t) * omega) * inverseSin;
        b = std::sin(t * omega) * inverseSin;
    }
    *this = q1 * a + q2 * b;
    return *this;
}
