// 4 x 4 float matrix in OpenGL's column-major layout (element 4c + r is row r,
// column c; translation in 12..14). Products and point transforms sum in
// double and round to float once per element.
#pragma once

#include "core/Vector3.h"
#include "core/Vector3d.h"

class Matrix {
public:
    float m[16];

    Matrix();
    Matrix(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7, float e8, float e9,
           float e10, float e11, float e12, float e13, float e14, float e15);

    void setIdentity();
    Matrix operator*(const Matrix& other) const;
    Matrix& operator*=(const Matrix& other);
    Vector3 operator*(const Vector3& p) const;
    Vector3d operator*(const Vector3d& p) const;

    void setTranslation(float x, float y, float z);
    Vector3 getTranslation() const { return Vector3(m[12], m[13], m[14]); }
    // Each rotation overwrites the whole matrix; callers combine separate matrices.
    void setRotationX(float angle);
    void setRotationY(float angle);
    void setRotationZ(float angle);
    // Writes only the diagonal elements 0, 5 and 10.
    void setScale(double x, double y, double z);

    void print() const; // debug aid: shows the matrix in a message box
};
