/*
 * Turns projection and modelview into six inward-facing planes and tests shapes against them for
 * culling. calculate must run before the tests, since the constructor leaves the planes unset. A
 * test fails at the first plane that rules the shape out, so a box that is outside but not wholly
 * behind one plane still passes.
 */
#include "core/Frustrum.h"

#include "core/DebugLog.h"

#include <cmath>

bool g_frustumCullingEnabled = true;

Frustrum::Frustrum() {
    debugLog(" Frustrum Konstruktor\n");
}

Frustrum::~Frustrum() {
    debugLog(" Frustrum Destruktor\n");
}

void Frustrum::calculate(Matrix projection, Matrix modelview) {
    Matrix clip = projection * modelview;
    const float* c = clip.m;
    // Row 3 of clip plus or minus row 0, 1 or 2, in plane-index order.
    const int rows[6] = {0, 0, 1, 1, 2, 2};
    const float signs[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    for (int p = 0; p < 6; ++p) {
        // With an identity clip matrix, plane 0 becomes (-1, 0, 0, 1), so a point at x = 0.25 lies
        // 0.75 inside it.
        for (int j = 0; j < 4; ++j)
            planes[p][j] =
                signs[p] > 0 ? c[4 * j + 3] + c[4 * j + rows[p]] : c[4 * j + 3] - c[4 * j + rows[p]];
        // Unit normals make distance() a true length, which the sphere test needs to compare it
        // with a radius.
        normalizePlane(planes, p);
    }
}

void Frustrum::normalizePlane(float table[6][4], int side) {
    float* p = table[side];
    float sum = static_cast<float>(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
    float n = static_cast<float>(std::sqrt(double(sum)));
    p[0] /= n;
    p[1] /= n;
    p[2] /= n;
    // The offset is scaled with the normal so the plane stays where it was: (0, 0, 2, 4) becomes
    // (0, 0, 1, 2).
    p[3] /= n;
}

double Frustrum::distance(int plane, double x, double y, double z) const {
    const float* p = planes[plane];
    return p[0] * x + p[1] * y + p[2] * z + p[3];
}

bool Frustrum::pointInFrustum(float x, float y, float z) const {
    if (!g_frustumCullingEnabled)
        return true;
    // A point exactly on a plane counts as outside, whereas a box corner on a plane counts as
    // inside.
    for (int p = 0; p < 6; ++p)
        if (distance(p, x, y, z) <= 0.0)
            return false;
    return true;
}

bool Frustrum::sphereInFrustum(float x, float y, float z, float radius) const {
    if (!g_frustumCullingEnabled)
        return true;
    // The centre may lie behind a plane by less than the radius: with radius 2, a distance of -1.5
    // passes and -2 fails.
    for (int p = 0; p < 6; ++p)
        if (distance(p, x, y, z) <= -double(radius))
            return false;
    return true;
}

// True when some plane has all eight corners strictly behind it.
bool Frustrum::cornersOutside(const double xs[2], const double ys[2], const double zs[2]) const {
    for (int p = 0; p < 6; ++p) {
        bool anyInside = false;
        // The bits of i pick the corner: i = 5 takes xs[1], ys[0] and zs[1].
        for (int i = 0; i < 8 && !anyInside; ++i)
            anyInside = distance(p, xs[i & 1], ys[(i >> 1) & 1], zs[(i >> 2) & 1]) >= 0.0;
        if (!anyInside)
            return true;
    }
    return false;
}

bool Frustrum::cubeInFrustum(float x, float y, float z, float halfSize) const {
    if (!g_frustumCullingEnabled)
        return true;
    const double xs[2] = {double(x) - halfSize, double(x) + halfSize};
    const double ys[2] = {double(y) - halfSize, double(y) + halfSize};
    const double zs[2] = {double(z) - halfSize, double(z) + halfSize};
    return !cornersOutside(xs, ys, zs);
}

bool Frustrum::boxInFrustum(float x1, float y1, float z1, float x2, float y2, float z2) const {
    if (!g_frustumCullingEnabled)
        return true;
    const double xs[2] = {x1, x2};
    const double ys[2] = {y1, y2};
    const double zs[2] = {z1, z2};
    return !cornersOutside(xs, ys, zs);
}
