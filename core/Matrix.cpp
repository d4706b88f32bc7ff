/*
 * Builds and combines column-major transforms, with the right-hand factor of a product acting
 * first. The rotation setters share one helper that rewrites all sixteen elements, while the
 * translation and scale setters touch three elements each and keep the rest. Points are treated as
 * having w = 1.
 */
#include "core/Matrix.h"

#include "platform/Win32Api.h"

#include <cmath>
#include <cstdio>

Matrix::Matrix() {
    setIdentity();
}

Matrix::Matrix(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7, float e8,
               float e9, float e10, float e11, float e12, float e13, float e14, float e15)
    : m{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15} {}

void Matrix::setIdentity() {
    for (float& e : m)
        e = 0.0f;
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

Matrix Matrix::operator*(const Matrix& o) const {
    Matrix r;
    // Column c of the result is this matrix applied to column c of o; r is separate, so both
    // operands stay intact while they are read.
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[4 * c + row] = static_cast<float>(
                double(m[row]) * o.m[4 * c] + double(m[4 + row]) * o.m[4 * c + 1] +
                double(m[8 + row]) * o.m[4 * c + 2] + double(m[12 + row]) * o.m[4 * c + 3]);
    return r;
}

Matrix& Matrix::operator*=(const Matrix& other) {
    *this = *this * other;
    return *this;
}

Vector3 Matrix::operator*(const Vector3& p) const {
    // The bottom row is ignored and nothing is divided by w, so this suits rotation, scale and
    // translation but not a perspective projection.
    return Vector3(static_cast<float>(double(m[0]) * p.x + double(m[4]) * p.y + double(m[8]) * p.z + m[12]),
                   static_cast<float>(double(m[1]) * p.x + double(m[5]) * p.y + double(m[9]) * p.z + m[13]),
                   static_cast<float>(double(m[2]) * p.x + double(m[6]) * p.y + double(m[10]) * p.z + m[14]));
}

Vector3d Matrix::operator*(const Vector3d& p) const {
    // The sums stay in double to the end, so a Vector3d is not rounded to float as a Vector3 is.
    return Vector3d(double(m[0]) * p.x + double(m[4]) * p.y + double(m[8]) * p.z + double(m[12]),
                    double(m[1]) * p.x + double(m[5]) * p.y + double(m[9]) * p.z + double(m[13]),
                    double(m[2]) * p.x + double(m[6]) * p.y + double(m[10]) * p.z + double(m[14]));
}

void Matrix::setTranslation(float x, float y, float z) {
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

namespace {
// One rotation about a coordinate axis: (cosA, cosB) get c, plusSin gets s,
// minusSin gets -s, axis gets 1; everything else is cleared first.
void setAxisRotation(float* m, float angle, int axis, int cosA, int cosB, int plusSin, int minusSin) {
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m[15] = 1.0f;
    m[axis] = 1.0f;
    float c = static_cast<float>(std::cos(double(angle)));
    float s = static_cast<float>(std::sin(double(angle)));
    m[cosA] = c;
    m[cosB] = c;
    m[plusSin] = s;
    m[minusSin] = -s;
}
} // namespace

void Matrix::setRotationX(float angle) {
    // Angles are in radians. A positive quarter turn takes +y to +z.
    setAxisRotation(m, angle, 0, 5, 10, 6, 9);
}
void Matrix::setRotationY(float angle) {
    // The sine indices make a positive quarter turn take +z to +x: (0, 0, 1) becomes (m[8], m[9],
    // m[10]) = (1, 0, 0).
    setAxisRotation(m, angle, 5, 0, 10, 8, 2);
}
void Matrix::setRotationZ(float angle) {
    // A positive quarter turn takes +x to +y.
    setAxisRotation(m, angle, 10, 0, 5, 1, 4);
}

void Matrix::setScale(double x, double y, double z) {
    // These values replace the diagonal rather than multiply it, so on a rotated matrix they
    // overwrite its cosines; scale a separate matrix and multiply instead.
    m[0] = static_cast<float>(x);
    m[5] = static_cast<float>(y);
    m[10] = static_cast<float>(z);
}

void Matrix::print() const {
    char text[1024];
    // Elements go out in storage order, so each printed line is a matrix column and the
    // translation is on the last one.
    std::snprintf(
        text, sizeof(text),
        "%.2f, %.2f, %.2f, %.2f\n %.2f, %.2f, %.2f, %.2f\n %.2f, %.2f, %.2f, %.2f\n %.2f, %.2f, %.2f, %.2f\n",
        double(m[0]), double(m[1]), double(m[2]), double(m[3]), double(m[4]), double(m[5]), double(m[6]),
        double(m[7]), double(m[8]), double(m[9]), double(m[10]), double(m[11]), double(m[12]), double(m[13]),
        double(m[14]), double(m[15]));
    MessageBoxA(nullptr, text, "I'm a Matrix", MB_OK);
}
