// The six normalised clip planes (right, left, bottom, top, far, near) taken
// from projection x modelview, with point, sphere, cube and box tests. Every
// test passes while g_frustumCullingEnabled is off.
#pragma once

#include "core/Matrix.h"

extern bool g_frustumCullingEnabled;

class Frustrum {
public:
    Frustrum();
    virtual ~Frustrum();

    void calculate(Matrix projection, Matrix modelview);
    void normalizePlane(float planes[6][4], int side);
    bool pointInFrustum(float x, float y, float z) const;
    bool sphereInFrustum(float x, float y, float z, float radius) const;
    bool cubeInFrustum(float x, float y, float z, float halfSize) const;
    bool boxInFrustum(float x1, float y1, float z1, float x2, float y2, float z2) const;

    enum Plane { RIGHT = 0, LEFT, BOTTOM, TOP, FAR, NEAR };
    float planes[6][4];

private:
    double distance(int plane, double x, double y, double z) const;
    bool cornersOutside(const double xs[2], const double ys[2], const double zs[2]) const;
};
