// Unit quaternion of the model animation's keyframe interpolation: x, y, z the
// vector part, w the scalar part; (0, 0, 0, 1) turns nothing. A plain value.
// Only the skeletal animation uses it.
#pragma once

#include "core/Matrix.h"

class Quaternion {
public:
    float x, y, z, w;

    Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    Quaternion(float ex, float ey, float ez);

    Quaternion& set(float nx, float ny, float nz, float nw);
    Quaternion& operator=(const Quaternion& q) = default;
    Quaternion(const Quaternion& q) = default;
    Quaternion operator*(float s) const { return Quaternion(x * s, y * s, z * s, w * s, Raw()); }
    Quaternion& operator*=(float s);
    Quaternion operator+(const Quaternion& q) const {
        return Quaternion(x + q.x, y + q.y, z + q.z, w + q.w, Raw());
    }
    float dot(const Quaternion& q) const;
    Quaternion& normalize();
    Matrix toMatrix() const;
    // The same rotation as MS3DModel::eulerToMatrix: about X, then Y, then Z.
    void fromEuler(float ex, float ey, float ez);
    // From q1 (t = 0) to q2 (t = 1) the short way round; close rotations blend
    // linearly. Stored in this quaternion and returned; not normalised.
    Quaternion slerp(Quaternion q1, Quaternion q2, float t);

private:
    struct Raw {};
    Quaternion(float nx, float ny, float nz, float nw, Raw) : x(nx), y(ny), z(nz), w(nw) {}
};
